/*
 * Defines, one element at a time, the blending, scaling and blurring results that the vector
 * kernels must match bit for bit. The functions keep no state between calls and are reached
 * through the table that `ScalarKernels` returns. Vector versions also hand over the ends of their
 * rows, so a change in rounding or saturation here must be made there too.
 */
#include "imaging/row_kernels.h"

#include <algorithm>
#include <span>

#include "imaging/pixel_math.h"

namespace dioramix {
namespace {

void Blend(uint32_t* out, const uint32_t* from, const uint32_t* to, size_t count, uint32_t weight) {
  for (size_t i = 0; i < count; ++i) out[i] = BlendPixel(from[i], to[i], weight);
}

void BlendToColor(uint32_t* dst, uint32_t color, size_t count, uint32_t weight) {
  for (size_t i = 0; i < count; ++i) dst[i] = BlendPixel(dst[i], color, weight);
}

void BlendByAlpha(uint32_t* dst, const uint32_t* src, size_t count, uint32_t opacity, bool invert) {
  for (size_t i = 0; i < count; ++i) {
    // Alpha 128 at opacity 128 weighs 128 * 128 >> 8 = 64, a quarter. Inverted and at full
    // opacity, alpha 0 weighs 256 and the source replaces the pixel.
    dst[i] = BlendPixel(dst[i], src[i], ScaleWeight(AlphaWeight(AlphaOf(src[i]), invert), opacity));
  }
}

void Interpolate(uint32_t* out, const uint32_t* src, size_t count, uint64_t position, uint64_t step) {
  for (size_t i = 0; i < count; ++i, position += step) {
    const uint32_t* left = src + (position >> kPositionFractionBits);
    // The top eight fraction bits are the weight: position 0x180000 is 1.5, which mixes pixels 1
    // and 2 with weight 128.
    out[i] = BlendPixel(left[0], left[1], position >> (kPositionFractionBits - 8) & 0xFF);
  }
}

void Average(uint32_t* out, const uint32_t* src, const int32_t* firsts, const int32_t* lengths, size_t count, int32_t) {
  for (size_t i = 0; i < count; ++i) {
    const auto length = static_cast<uint32_t>(lengths[i]);
    uint32_t alpha = 0, red = 0, green = 0, blue = 0;
    for (const uint32_t pixel : std::span(src + firsts[i], length)) {
      alpha += AlphaOf(pixel);
      red += RedOf(pixel);
      green += GreenOf(pixel);
      blue += BlueOf(pixel);
    }
    out[i] = alpha / length << 24 | PackRgb(red / length, green / length, blue / length);
  }
}

void Widen(uint16_t* out, const uint8_t* in, size_t count) {
  for (size_t i = 0; i < count; ++i) out[i] = static_cast<uint16_t>(~(in[i] << 8));
}

void Narrow(uint8_t* out, const uint16_t* in, size_t count) {
  for (size_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(~in[i] >> 8);
}

void Smooth(uint16_t* out, const uint16_t* in, size_t count, size_t spacing) {
  const uint16_t* before = in - spacing;
  // Values up to `spacing` behind are still needed, so `out` must not overlap `in`.
  for (size_t i = 0; i < count; ++i) out[i] = static_cast<uint16_t>((before[i] + 2 * in[i] + in[i + spacing] + 3) >> 2);
}

int32_t SaturateLane(int32_t value) { return std::clamp<int32_t>(value, INT16_MIN, INT16_MAX); }

void Decay(int16_t* states, uint8_t* out, const uint8_t* target, size_t count, int16_t coefficient, int16_t bias) {
  for (size_t i = 0; i < count; ++i) {
    // The clamps copy the saturating 16-bit vector arithmetic. `target` is read before `out` is
    // written, which lets the two be the same.
    const int32_t difference = SaturateLane(SaturateLane((target[i] << kDecayFractionBits) - states[i]) + bias);
    out[i] = static_cast<uint8_t>(std::min(static_cast<uint16_t>(states[i]) >> kDecayFractionBits, 255));
    states[i] = static_cast<int16_t>(SaturateLane(states[i] + (difference * coefficient >> 16)));
  }
}

void DecayAlong(uint32_t* pixel, ptrdiff_t step, size_t count, int16_t coefficient) {
  const auto channels = [](uint32_t* of) { return reinterpret_cast<uint8_t*>(of); };
  int16_t states[4];
  // The first pixel is read whatever `count` is, so there must be at least one.
  for (size_t c = 0; c < 4; ++c) states[c] = static_cast<int16_t>(channels(pixel)[c] << kDecayFractionBits);
  // Each round writes the pixel behind its target, so the last pixel is only read and keeps its
  // value.
  for (size_t i = 1; i < count; ++i, pixel += step) {
    Decay(states, channels(pixel), channels(pixel + step), 4, coefficient, 0);
  }
}

}  // namespace

const RowKernels& ScalarKernels() {
  static constexpr RowKernels kKernels{Blend, BlendToColor, BlendByAlpha, Interpolate, Average,
                                       Widen, Narrow,       Smooth,       Decay,       DecayAlong};
  return kKernels;
}

}  // namespace dioramix
