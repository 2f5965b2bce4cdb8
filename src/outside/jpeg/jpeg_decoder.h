#pragma once

#include <string_view>

#include "outside/streaming/picture_decoder.h"

namespace dioramix {

/// Decodes a whole JPEG file, with an alpha of 255. Throws DamagedFile, also for one that is merely cut short.
void DecodeJpeg(std::string_view file, const PictureAllocator& allocate);

}  // namespace dioramix
