#pragma once

#include <string>

#include "platform/window.h"

namespace dioramix {

/// Writes an RGB file. Answers why that failed, or an empty text.
std::string WritePng(const std::string& path, const WindowPixels& picture);

}  // namespace dioramix
