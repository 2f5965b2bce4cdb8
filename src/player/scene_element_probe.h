#pragma once

#include "foundation/file_path.h"

namespace dioramix {

/// What a file that is to be read as a scene description holds, as far as it tells before the loader reads it.
enum class SceneFileContent {
  /// An element that the loader takes for the root of a scene, or a fault that the loader tells itself. So is a file
  /// that cannot be read, text in UTF-16, and one beyond the size that the loader reads.
  MayHoldScene,
  /// Without a start tag "<KLRScene" or "<KLR_Scene" as written, and well-formed XML or a file that the loader does
  /// not read at all: the loader passes over it without a word.
  NoSceneElement,
  /// Named ".klz", which the loader unpacks, but no gzip file.
  NotGzip,
  /// A gzip file under a name that the loader reads as it is.
  Compressed,
};

SceneFileContent ProbeSceneFile(const FilePath& file);

}  // namespace dioramix
