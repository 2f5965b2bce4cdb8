#pragma once

#include <cstdint>

namespace dioramix {

/// Turns (incoming colour, destination pixel) into the colour that is drawn.
using PixelOp = uint32_t (*)(uint32_t first, uint32_t second);

inline constexpr uint32_t kAlphaMask = 0xFF000000;
inline constexpr uint32_t kRgbMask = 0x00FFFFFF;

/// Weights and opacities run from 0 to this. An alpha of 255 therefore weighs just under one.
inline constexpr uint32_t kFullWeight = 256;

/// From this opacity on, some operations replace pixels instead of blending them.
inline constexpr uint32_t kReplacingOpacity = 255;

constexpr uint32_t AlphaOf(uint32_t pixel) { return pixel >> 24; }
constexpr uint32_t RedOf(uint32_t pixel) { return pixel >> 16 & 0xFF; }
constexpr uint32_t GreenOf(uint32_t pixel) { return pixel >> 8 & 0xFF; }
constexpr uint32_t BlueOf(uint32_t pixel) { return pixel & 0xFF; }

/// 0x00RRGGBB from channels of 0..255.
constexpr uint32_t PackRgb(uint32_t red, uint32_t green, uint32_t blue) { return red << 16 | green << 8 | blue; }

/// The product of two weights.
constexpr uint32_t ScaleWeight(uint32_t weight, uint32_t opacity) { return weight * opacity >> 8; }

/// What an alpha or a coverage weighs; inverted, 0 draws fully.
constexpr uint32_t AlphaWeight(uint32_t alpha, bool invert) { return invert ? kFullWeight - alpha : alpha; }

/// from + floor((to - from) * weight / 256).
constexpr uint8_t BlendChannel(uint32_t from, uint32_t to, uint32_t weight) {
  return static_cast<uint8_t>(from + ((to - from) * weight >> 8));
}

/// `BlendChannel` on all four channels, two to a multiplication.
constexpr uint32_t BlendPixel(uint32_t from, uint32_t to, uint32_t weight) {
  constexpr uint32_t kHalf = 0x00FF00FF;
  const uint32_t rest = kFullWeight - weight;
  const uint32_t redBlue = (from & kHalf) * rest + (to & kHalf) * weight;
  const uint32_t alphaGreen = (from >> 8 & kHalf) * rest + (to >> 8 & kHalf) * weight;
  return (redBlue >> 8 & kHalf) | (alphaGreen & ~kHalf);
}

/// The `PixelOp` that draws colour and leaves the destination's alpha alone.
constexpr uint32_t KeepDestAlphaOp(uint32_t first, uint32_t second) {
  return (first & kRgbMask) | (second & kAlphaMask);
}

}  // namespace dioramix
