#pragma once

#include "component/unknown.h"

namespace dioramix {

/// Makes the IKlr3Reader of mesh streams, asked for by the class path "Classes/Kalore/Klr3Reader", for glTF 2.0 files
/// (.gltf and .glb). All records come at once, when the file and those that it names have arrived. An image that is
/// missing or damaged costs only its texture.
ResultCode CreateGltfReader(void** out);

}  // namespace dioramix
