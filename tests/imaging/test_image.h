#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "imaging/surface_desc.h"

namespace dioramix::testing {

/// Pixels without padding, so that a sanitizer sees any access beyond them.
template <class Pixel>
struct Image {
  int32_t width;
  int32_t height;
  std::vector<Pixel> pixels;

  static Image Filled(int32_t width, int32_t height, Pixel value = 0) {
    return {width, height, std::vector<Pixel>(static_cast<size_t>(width * height), value)};
  }

  static Image Noise(int32_t width, int32_t height, uint32_t seed) {
    Image image = Filled(width, height);
    std::mt19937 random(seed);
    for (Pixel& pixel : image.pixels) pixel = static_cast<Pixel>(random());
    return image;
  }

  Pixel& At(int32_t x, int32_t y) { return pixels.at(static_cast<size_t>(y * width + x)); }

  SurfaceDesc Surface() {
    SurfaceDesc surface;
    surface.Init(pixels.data(), static_cast<uint32_t>(width * sizeof(Pixel)), width, height, 8 * sizeof(Pixel));
    return surface;
  }
  operator SurfaceDesc() { return Surface(); }
};

using Image8 = Image<uint8_t>;
using Image16 = Image<uint16_t>;
using Image32 = Image<uint32_t>;

/// The blend rule, one channel at a time.
inline uint32_t ReferenceBlend(uint32_t from, uint32_t to, int32_t weight) {
  uint32_t result = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const auto a = static_cast<int32_t>(from >> shift & 0xFF);
    const auto b = static_cast<int32_t>(to >> shift & 0xFF);
    result |= static_cast<uint32_t>(a + ((b - a) * weight >> 8)) << shift;
  }
  return result;
}

/// The bounds of the non-zero pixels of an 8-bit surface; all zeros when there are none.
inline Rect InkBounds(const SurfaceDesc& mask) {
  Rect ink;
  for (int32_t y = 0; y < mask.height; ++y) {
    for (int32_t x = 0; x < mask.width; ++x) {
      if (mask.Row(y)[x] == 0) continue;
      if (ink.IsEmpty()) ink = {x, y, x + 1, y + 1};
      ink.Union({x, y, x + 1, y + 1});
    }
  }
  return ink;
}

}  // namespace dioramix::testing
