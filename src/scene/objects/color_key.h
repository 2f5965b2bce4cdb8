#pragma once

#include <cstdint>

#include "imaging/surface_desc.h"

namespace dioramix {

/// A range of colours between two keys, each 0x00HHSSLL: hue, saturation and lightness from 0 to 255.
///
/// A colour matches when its hue lies between the two, the shorter way round the circle, and its saturation and
/// lightness lie within theirs. Equal hues are widened by about 9 degrees to either side.
struct ColorKey {
  static constexpr uint32_t kNone = 0xFFFFFFFF;

  uint32_t low = kNone;
  uint32_t high = kNone;
  int32_t softness = 0;  ///< How far, in pixels, the matching area fades into its surroundings.

  bool IsSet() const { return low != kNone && high != kNone; }
  bool operator==(const ColorKey&) const = default;
};

/// Writes the alpha of every pixel: 255 where its colour matches, else 0 or the soft edge. False, with no change,
/// unless the key is set and the surface has 32 bits to a pixel.
bool ApplyColorKey(const SurfaceDesc& surface, const ColorKey& key);

}  // namespace dioramix
