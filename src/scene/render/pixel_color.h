#pragma once

#include <cstdint>

#include "foundation/point.h"

namespace dioramix {

// Colours are red, green and blue from 0 to 1. Each channel becomes floor(256 x value), held to 0..255.

/// 0x00RRGGBB.
uint32_t ColorToRGB(const Point3& color);

/// Five bits of each channel, in the layout of `CurrentPixelFormat16()`.
uint32_t ColorToPixel16(const Point3& color);

/// For a surface of 8 (red alone), 16 or 32 bits; 0 for any other depth.
uint32_t ColorToPixel(int32_t bitsPerPixel, const Point3& color);

/// Like `ColorToRGB`, but each channel becomes floor(255 x value), as labels have it.
uint32_t ColorToRGB255(const Point3& color);

}  // namespace dioramix
