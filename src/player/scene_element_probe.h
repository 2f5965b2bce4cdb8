#pragma once

#include "foundation/file_path.h"

namespace dioramix {

/// Whether the file, unpacked first if it is gzip, may hold an element that the loader takes for the root of a scene:
/// a start tag "<KLRScene" or "<KLR_Scene" as written. True where it cannot tell: for a file that cannot be read, for
/// text in UTF-16, and beyond the size that the loader reads, where the loader has an error line of its own.
bool MayHoldSceneElement(const FilePath& file);

}  // namespace dioramix
