/*
 * Makes a picture transparent except where its colours fall within a key's range. The two keys
 * become one sorted range, each pixel is tested against it and gets full or zero alpha, and an
 * optional blur then widens the edge. The blur reads the finished alpha, so it has to come after
 * the pass over the pixels.
 */
#include "scene/objects/color_key.h"

#include <algorithm>

#include "imaging/dib_bitmap.h"
#include "imaging/for_each_pixel.h"
#include "imaging/hsl.h"
#include "imaging/pixel_canvas.h"

namespace dioramix {
namespace {

constexpr int32_t kHueCircle = 1535;

// Brings the key's bytes to the scales that RgbToHsl's results are compared on: 0x00804020 gives
// hue 128 * 1535 / 255 = 770, chroma 64 and sum 64. The top byte is ignored.
Hsl UnpackKey(uint32_t key) {
  const auto field = [key](int shift) { return static_cast<int32_t>(key >> shift & 0xFF); };
  return {.hue = field(16) * kHueCircle / 255, .chroma = field(8), .sum = 2 * field(0)};
}

class HslRange {
 public:
  explicit HslRange(const ColorKey& key) {
    constexpr int32_t kHueTolerance = 40;
    Hsl low = UnpackKey(key.low);
    Hsl high = UnpackKey(key.high);
    if (low.hue == high.hue) {
      // Either end may wrap past zero. A hue of 10 gives 1505 and 50, which sorting turns into 50
      // to 1505; Contains sees the wide span and takes the outside.
      low.hue -= kHueTolerance;
      high.hue += kHueTolerance;
      if (low.hue < 0) low.hue += kHueCircle;
      if (high.hue > kHueCircle) high.hue -= kHueCircle;
    }
    min_ = {std::min(low.hue, high.hue), std::min(low.chroma, high.chroma), std::min(low.sum, high.sum)};
    max_ = {std::max(low.hue, high.hue), std::max(low.chroma, high.chroma), std::max(low.sum, high.sum)};
  }

  bool Contains(const Hsl& color) const {
    const bool passesThroughRed = 2 * (max_.hue - min_.hue) >= kHueCircle;
    const bool betweenHues = color.hue > min_.hue && color.hue < max_.hue;
    // The inequality acts as an exclusive or: a span of half the circle or more accepts the hues
    // outside it, ends included, while a narrower one accepts those strictly inside.
    return betweenHues != passesThroughRed && color.chroma >= min_.chroma && color.chroma <= max_.chroma &&
           color.sum >= min_.sum && color.sum <= max_.sum;
  }

 private:
  Hsl min_;
  Hsl max_;
};

/// Spreads the alpha outwards without weakening it anywhere.
void SoftenEdge(const SurfaceDesc& surface, int32_t radius) {
  const DibBitmap blurred(surface.width, surface.height, 8, /*topDown=*/true);
  const PixelCanvas canvas;
  // If either step fails, the hard-edged alpha stays as it was, and ApplyColorKey still reports
  // success.
  if (!canvas.AlphaToMaskScaled(blurred.Surface(), std::nullopt, surface, std::nullopt) ||
      !canvas.Blur8(blurred.Surface(), std::nullopt, static_cast<float>(radius))) {
    return;
  }
  for (int32_t y = 0; y < surface.height; ++y) {
    uint32_t* row = surface.Row<uint32_t>(y);
    const uint8_t* spread = blurred.Surface().Row(y);
    for (int32_t x = 0; x < surface.width; ++x) {
      // Taking the larger value keeps matching pixels at 255 even where the blur lowered them.
      row[x] = (row[x] & kRgbMask) | std::max<uint32_t>(AlphaOf(row[x]), spread[x]) << 24;
    }
  }
}

}  // namespace

bool ApplyColorKey(const SurfaceDesc& surface, const ColorKey& key) {
  if (!key.IsSet() || !surface.HasPixels() || surface.bitsPerPixel != 32) return false;

  const HslRange range(key);
  ForEachPixel(surface, [&range](uint32_t& pixel) {
    const bool matches = range.Contains(RgbToHsl(RedOf(pixel), GreenOf(pixel), BlueOf(pixel)));
    pixel = (pixel & kRgbMask) | (matches ? kAlphaMask : 0);
  });
  if (key.softness > 0) SoftenEdge(surface, key.softness);
  return true;
}

}  // namespace dioramix
