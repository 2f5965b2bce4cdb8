#pragma once

#include <optional>
#include <string_view>

#include "scene/scene.h"
#include "scene/time_interfaces.h"

namespace dioramix {

/// The file name without its extension.
std::string_view FileStem(std::string_view path);

/// Where a resource lies, and what to call the object that is made from it.
struct DerivedName {
  String path;
  String name;  ///< "pano_jpg" for ".../pano.jpg"; empty for a path that ends in a separator.
};

/// For `path`, or without one for the file last chosen in the open-file dialog of `hostService`, which may be null.
/// Nothing if the dialog has no such file.
std::optional<DerivedName> DeriveNameFromPath(IUnknown* hostService, const FilePath* path);

/// Starts `stream`, an IKLRStream, on the mesh file at the resolved `path`, with `instance` among its targets. For
/// null, each is made, named after the file and added to the scene. The objects that the stream builds are named after
/// `targetName`, or else the file.
bool OpenMeshStream(std::string_view path, KLRScene& scene, IKLRTimeBase* stream, KLRInstance3d* instance,
                    std::string_view targetName = {});

}  // namespace dioramix
