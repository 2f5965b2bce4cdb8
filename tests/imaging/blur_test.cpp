/*
 * Compares the smoothing and exponential blurs with slow integer models that process one line of
 * samples at a time. FilterLines hands each row and then each column of a surface to a model and
 * writes the result back, so the models never deal with pixel layout. SmoothByDefinition stands
 * for Blur8 and Blur32, DecayByDefinition for ExpBlur8 and ExpBlur32. The comparisons are exact,
 * so a change to rounding, pass order or edge handling in a blur needs the same change in its
 * model.
 */
#include <cmath>

#include "imaging/blur_buffer.h"
#include "imaging/exp_blur.h"
#include "imaging/pixel_canvas.h"
#include "test_image.h"

namespace dioramix::testing {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using Samples = std::vector<int32_t>;

/// Runs `filter(samples, vertical, byte column)` over each channel of each row, then of each column.
template <class Filter>
void FilterLines(const SurfaceDesc& surface, Filter filter) {
  // `filter` must keep the length of the line and leave values from 0 to 255, because the cast
  // back to a byte drops higher bits.
  const auto run = [&](uint8_t* first, ptrdiff_t step, int32_t count, bool vertical, int32_t column) {
    Samples line;
    for (int32_t i = 0; i < count; ++i) line.push_back(first[i * step]);
    filter(line, vertical, column);
    for (int32_t i = 0; i < count; ++i) first[i * step] = static_cast<uint8_t>(line[i]);
  };
  for (int32_t y = 0; y < surface.height; ++y) {
    for (int32_t c = 0; c < surface.bytesPerPixel; ++c)
      run(surface.Row(y) + c, surface.bytesPerPixel, surface.width, false, c);
  }
  // `x` counts bytes, not pixels: at 32 bits, column 9 is channel 1 of pixel 2.
  for (int32_t x = 0; x < surface.width * surface.bytesPerPixel; ++x)
    run(surface.firstRow + x, surface.rowStep, surface.height, true, x);
}

// Applies 1-2-1 averages with shrinking arms; radius 5 takes the steps 5, 3, 2 and 1. Each side
// gets `radius` extra samples from the wrapped or repeated edge, and 8 fraction bits keep the
// rounding between steps small.
void SmoothByDefinition(Samples& pixels, int32_t radius, bool wrap) {
  const auto n = static_cast<int32_t>(pixels.size());
  Samples line;
  // Adding n handles negative remainders: for n = 7 and i = -200, -200 % 7 is -4 and the index
  // becomes 3.
  for (int32_t i = -radius; i < n + radius; ++i)
    line.push_back(pixels[wrap ? (i % n + n) % n : std::clamp(i, 0, n - 1)] << 8);
  const int32_t last = n + 2 * radius - 1;
  // Step 1 has to end the loop explicitly, because (1 + 1) / 2 is 1 again.
  for (int32_t step = radius; step > 0; step = step == 1 ? 0 : (step + 1) / 2) {
    const Samples old = line;
    for (int32_t i = 0; i <= last; ++i)
      line[i] = (old[std::max(i - step, 0)] + 2 * old[i] + old[std::min(i + step, last)]) >> 2;
  }
  for (int32_t i = 0; i < n; ++i) pixels[i] = line[i + radius] >> 8;
}

TEST(SmoothingBlur, SpreadsAPixel) {
  Image8 image{5, 1, {0, 0, 255, 0, 0}};
  // 255 << 8 is 65280; a quarter of it shifts back to 63 and half of it to 127. Radius 0.5 thus
  // acts as a single step of 1, and the vertical pass cannot change a lone row.
  EXPECT_TRUE(PixelCanvas().Blur8(image, {}, 0.5f));
  EXPECT_THAT(image.pixels, ElementsAre(0, 63, 127, 63, 0));
}

TEST(SmoothingBlur, GivesTheDefinedPixelsAlsoForRadiiBeyondTheSurface) {
  const Rect rect{1, 2, 70, 9};
  for (const int32_t radius : {1, 5, 200}) {
    for (const bool wrap : {false, true}) {
      const PixelCanvas canvas{.wrapEdges = wrap};
      Image32 colors = Image32::Noise(71, 10, 1), expectedColors = colors;
      Image8 grays = Image8::Noise(71, 10, 2), expectedGrays = grays;
      FilterLines(expectedColors.Surface().SubRect(rect),
                  [&](Samples& line, bool, int32_t) { SmoothByDefinition(line, radius, wrap); });
      // The model clamps here even when `wrap` is set, since wrapEdges is expected to affect
      // Blur32 but not Blur8.
      FilterLines(expectedGrays.Surface().Flipped().SubRect(rect),
                  [&](Samples& line, bool, int32_t) { SmoothByDefinition(line, radius, false); });
      EXPECT_TRUE(canvas.Blur32(colors, rect, static_cast<float>(radius)));
      EXPECT_TRUE(canvas.Blur8(grays.Surface().Flipped(), rect, static_cast<float>(radius)));
      EXPECT_EQ(colors.pixels, expectedColors.pixels) << radius;
      EXPECT_EQ(grays.pixels, expectedGrays.pixels) << radius;
    }
  }
}

TEST(SmoothingBlur, TakesDirectionsAndLimitsFromTheCallersBuffer) {
  Image8 image{3, 2, {0, 255, 0, 0, 0, 0}};
  Image8 larger = Image8::Filled(4, 4);
  BlurBuffer buffer;
  EXPECT_FALSE(PixelCanvas().Blur8(image, {}, 1, &buffer));
  ASSERT_TRUE(buffer.Allocate(1, 3, 2));
  buffer.vertical = false;
  // The radius of 50 is limited to the 1 that the buffer was allocated for, and with `vertical`
  // off nothing spreads into the second row.
  EXPECT_TRUE(PixelCanvas().Blur8(image, {}, 50, &buffer));
  EXPECT_THAT(image.pixels, ElementsAre(63, 127, 63, 0, 0, 0));
  EXPECT_FALSE(PixelCanvas().Blur8(larger, {}, 1, &buffer));
}

TEST(Blurs, LeaveThePixelsAloneForAnUnusableRadius) {
  Image8 image = Image8::Noise(9, 9, 1);
  const Image8 before = image;
  for (const float radius : {0.0f, -4.0f}) EXPECT_TRUE(PixelCanvas().Blur8(image, {}, radius));
  for (const float radius : {NAN, INFINITY, 268435456.0f, 1e30f}) EXPECT_FALSE(PixelCanvas().Blur8(image, {}, radius));
  for (const float radius : {0.0f, -4.0f, NAN, INFINITY}) ExpBlur8(image, image, radius, true, true);
  EXPECT_FALSE(PixelCanvas().Blur32(image, {}, 2));
  ExpBlur32(image, image, 2, true, true);
  EXPECT_EQ(image.pixels, before.pixels);
}

// One direction of the exponential blur: a running state that closes part of its gap to a pixel at
// each step.
struct Pass {
  bool lanes;  ///< Saturating 16-bit arithmetic rather than 32-bit.
  // Share of the gap closed per step, out of 65536 with `lanes` and out of 32768 without.
  int32_t coefficient;
  // Added to each gap, in 1/128 of a grey level with `lanes` and 1/256 without.
  int32_t bias;
  // Aims at the pixel after the one being written instead of at that pixel.
  bool towardNext;
};

// Each pass writes all samples but the last, which keeps its value and seeds the next pass once
// the line is reversed. The second reversal restores the order, and a line of one sample stays
// unchanged.
void DecayByDefinition(Samples& line, const Pass& forward, const Pass& backward) {
  const auto saturate = [](int32_t value) { return std::clamp(value, -32768, 32767); };
  for (const Pass& pass : {forward, backward}) {
    const int bits = pass.lanes ? 7 : 8;
    int32_t state = line[0] << bits;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
      const int32_t gap = (line[pass.towardNext ? i + 1 : i] << bits) - state + pass.bias;
      line[i] = std::clamp(state >> bits, 0, 255);
      state = pass.lanes ? saturate(state + (saturate(gap) * pass.coefficient >> 16))
                         : state + (gap * pass.coefficient >> 15);
    }
    std::reverse(line.begin(), line.end());
  }
}

TEST(ExpBlur, GivesTheDefinedPixelsAtEveryWidth) {
  // 7126 of 65536 is the same share as 3563 of 32768. Twice 22405 would be 44810, too large for a
  // signed 16-bit lane, so the lane values stop at 32766 and 32767.
  const struct { int32_t radius, wide, lanes32, lanes8; } kRadii[] = {{10, 3563, 7126, 7126}, {1, 22405, 32766, 32767}};
  for (const auto& r : kRadii) {
    for (const int32_t width : {1, 2, 3, 6, 12, 37}) {
      const Pass wide{false, r.wide, 0, true};
      Image32 source = Image32::Noise(width, 9, 1), expectedColors = source, colors = Image32::Filled(width, 9);
      FilterLines(expectedColors, [&](Samples& line, bool vertical, int32_t byte) {
        if (vertical && width <= 2 && byte % 4 == 3) return line.assign(line.size(), 0);
        if (vertical && width <= 2) return DecayByDefinition(line, wide, wide);
        // At width 3, columns 0 and 1 form a pair and column 2, bytes 8 to 11, is unpaired.
        const bool unpaired = byte / 4 >= width / 2 * 2;
        DecayByDefinition(line, {true, r.lanes32, 0, !vertical || unpaired}, {true, r.lanes32, 0, !vertical});
      });
      ExpBlur32(colors, source, static_cast<float>(r.radius), true, true);
      EXPECT_EQ(colors.pixels, expectedColors.pixels) << width;

      Image8 grays = Image8::Noise(width, 9, 2), expectedGrays = grays;
      FilterLines(expectedGrays, [&](Samples& line, bool vertical, int32_t x) {
        // For radius 10 the biases are 253 of 128 here and 508 of 256 below, both just under two
        // grey levels.
        const Pass eights{true, r.lanes8, (1625 * r.radius >> 7) + 127, false};
        const Pass fours{false, r.wide, (1625 * r.radius >> 6) + 255, true};
        if (!vertical) return DecayByDefinition(line, wide, wide);
        // Width 12 sends columns 0 to 7 through this model and keeps 8 to 11 as the horizontal
        // pass left them; width 6 uses the next model for columns 0 to 3.
        if (x < width / 8 * 8) return DecayByDefinition(line, eights, eights);
        if (width < 8 && x < width / 4 * 4) DecayByDefinition(line, fours, fours);
      });
      ExpBlur8(grays, grays, static_cast<float>(r.radius), true, true);
      EXPECT_EQ(grays.pixels, expectedGrays.pixels) << width;
    }
  }
}

TEST(ExpBlur, KeepsAPlainColor) {
  Image32 image = Image32::Filled(1100, 5, 0x80FF4001);
  ExpBlur32(image, image, 10, true, true);
  EXPECT_THAT(image.pixels, Each(0x80FF4001));
}

}  // namespace
}  // namespace dioramix::testing
