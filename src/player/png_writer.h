#pragma once

#include <cstdint>
#include <string>

#include "platform/window.h"

namespace dioramix {

/// Writes an RGB file, packing its rows on up to `threads` threads, the caller's among them; 0 for as many as the
/// processors that the process may use, up to 8. Answers why that failed, or an empty text.
std::string WritePng(const std::string& path, const WindowPixels& picture, uint32_t threads = 0);

}  // namespace dioramix
