#pragma once

#include "foundation/result.h"

namespace dioramix {

/// The CreatorFunction of the INormalGenerator (scene/normal_generator.h), to be served under
/// INormalGenerator::kClassPath.
///
/// At each vertex, the faces that are joined by smooth edges form a group with one normal: the sum of theirs, weighted
/// by area. Edges are matched by index; vertices are not welded. The time is linear in the size of the mesh.
ResultCode CreateNormalGenerator(void** out);

}  // namespace dioramix
