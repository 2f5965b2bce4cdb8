#pragma once

#include <string_view>

#include "outside/streaming/picture_decoder.h"

namespace dioramix {

inline bool IsPng(std::string_view file) { return file.starts_with("\x89PNG"); }

/// Decodes a whole PNG file; an alpha of 255 is opaque. Throws DamagedFile.
void DecodePng(std::string_view file, const PictureAllocator& allocate);

}  // namespace dioramix
