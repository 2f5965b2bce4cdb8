#pragma once

#include <cstdint>

namespace dioramix {

/// A colour as the colour key compares it.
struct Hsl {
  int32_t hue = 0;     ///< 0..1535, 256 steps from each primary or secondary colour to the next; red is 0.
  int32_t chroma = 0;  ///< The largest channel minus the smallest, 0..255.
  int32_t sum = 0;     ///< The largest channel plus the smallest, 0..510.

  bool operator==(const Hsl&) const = default;
};

Hsl RgbToHsl(uint8_t red, uint8_t green, uint8_t blue);

}  // namespace dioramix
