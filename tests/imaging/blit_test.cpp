/*
 * Compares the fast drawing of PixelCanvas with a slow model that works out each pixel from its
 * definition. ExpectDefinedPixels draws the same noise both ways: SmoothSample finds the scaled
 * source value, Combine merges it with the target, and the whole images must match, including the
 * pixels outside the clip. The remaining tests use small fixed images to pin down alpha, extreme
 * rectangles, changes of depth, refusals and tiling.
 */
#include "imaging/pixel_canvas.h"
#include "test_image.h"

namespace dioramix::testing {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;

// Works on the alpha byte too, so the result's alpha can differ from the source's. That makes it
// visible which of the two Combine takes its weight from.
uint32_t Exclusive(uint32_t first, uint32_t second) { return first ^ second; }

/// The smooth value at a 16.16 source position, straight from the definition.
uint32_t SmoothSample(Image32& src, int64_t xa, int64_t ya, int64_t stepX) {
  // Clamps to the last column and row, so the right or lower neighbour of an edge pixel is that
  // pixel itself.
  const auto at = [&](int64_t x, int64_t y) {
    return src.At(std::min(static_cast<int32_t>(x), src.width - 1), std::min(static_cast<int32_t>(y), src.height - 1));
  };
  // Growing in width blends four neighbours, weighted by the top eight bits of the fraction:
  // 0x18000 means pixel 1 with weight 128. The width alone decides; a change in height does not
  // matter here.
  if (stepX < 65536) {
    const auto across = [&](int64_t y) {
      return ReferenceBlend(at(xa >> 16, y), at((xa >> 16) + 1, y), xa >> 8 & 255);
    };
    return ReferenceBlend(across(ya >> 16), across((ya >> 16) + 1), ya >> 8 & 255);
  }
  uint32_t average = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t sum = 0;
    uint32_t count = 0;
    // Averages the columns that begin within the step: from 1.5 with a step of 2 these are columns
    // 2 and 3. The row is not averaged. A step of at least 65536 contains one column start or
    // more, so count is not zero.
    for (int64_t c = (xa + 65535) >> 16; c * 65536 < xa + stepX; ++c, ++count) sum += at(c, ya >> 16) >> shift & 255;
    average |= sum / count << shift;
  }
  return average;
}

// Opacity runs up to 256, which is fully opaque, and an empty op means a plain copy.
struct Mode {
  bool smooth;
  bool useAlpha;
  int32_t opacity;
  PixelOp op;
};

// With alpha, the weight is alpha times opacity over 256: 128 and 100 give 50. Normally the target
// is blended towards the op's result, weighted by that result's alpha. A smoothed, partly
// transparent op instead blends its result towards the source, weighted by the source's alpha.
uint32_t Combine(uint32_t d, uint32_t s, const Mode& mode, bool smoothed) {
  const auto weight = [&](uint32_t v) {
    return mode.useAlpha ? static_cast<int32_t>(v >> 24) * mode.opacity >> 8 : mode.opacity;
  };
  const uint32_t v = mode.op ? mode.op(s, d) : s;
  if (smoothed && mode.op && (mode.useAlpha || mode.opacity < 256)) return ReferenceBlend(v, s, weight(s));
  return ReferenceBlend(d, v, weight(v));
}

void ExpectDefinedPixels(const Rect& to, const Rect& from, const Mode& mode) {
  // An even left edge makes the source end exactly at from.right, so smoothing must clamp there;
  // an odd one leaves a further column beyond the rectangle.
  Image32 src = Image32::Noise(from.right + from.left % 2, from.bottom, 1);
  Image32 dst = Image32::Noise(std::max(to.right - 3, 40), 12, 2);
  Image32 expected = dst;
  const Rect clip{2, 1, 9999, 11};
  const Rect area = to.Intersection(clip).Intersection(dst.Surface().GetBounds());
  // The shift needs 64 bits: 40000 columns give 2621440000, which is beyond INT32_MAX.
  const int64_t stepX = (int64_t{from.Width()} << 16) / to.Width();
  const int64_t stepY = (int64_t{from.Height()} << 16) / to.Height();
  const bool smoothed = mode.smooth && (stepX != 65536 || stepY != 65536);
  for (int32_t y = area.top; y < area.bottom; ++y) {
    for (int32_t x = area.left; x < area.right; ++x) {
      // Counted from the unclipped left edge, so clipping must not shift the picture: with to.left
      // at -5, the first drawn column, 2, is already seven steps into the source.
      const int64_t xa = (int64_t{from.left} << 16) + (x - to.left) * stepX;
      const int64_t ya = (int64_t{from.top} << 16) + (y - to.top) * stepY;
      const uint32_t s = smoothed ? SmoothSample(src, xa, ya, stepX)
                                  : src.At(static_cast<int32_t>(xa >> 16), static_cast<int32_t>(ya >> 16));
      expected.At(x, y) = Combine(expected.At(x, y), s, mode, smoothed);
    }
  }
  const PixelCanvas canvas{.clipRect = clip, .transparency = 1 - mode.opacity / 256.0f, .pixelOp = mode.op};
  EXPECT_TRUE(canvas.Blit(dst, to, src, from, mode.smooth, mode.useAlpha));
  EXPECT_EQ(dst.pixels, expected.pixels) << from.Width() << " columns to " << to.Width();
}

TEST(Blit, GivesTheDefinedPixelsInEveryModeWhenScaledAndClipped) {
  const std::pair<Rect, Rect> kGeometries[] = {
      {{-3, -1, 34, 9}, {1, 2, 38, 12}},   // the same size
      {{-5, -2, 66, 15}, {1, 1, 24, 6}},   // growing
      {{3, 2, 38, 9}, {0, 0, 31, 20}},     // growing up to the source's last column, and shrinking in height
      {{0, 0, 33, 12}, {2, 0, 55, 5}},     // shrinking
      {{1, 3, 10, 7}, {0, 0, 40000, 2}},   // a width whose step needs more than 32 bits
      {{0, 0, 2500, 4}, {0, 0, 1100, 3}},  // more than one strip
  };
  for (const auto& [to, from] : kGeometries) {
    // Each bit turns on one part of the mode, so the trace number tells which: 5 is smooth with
    // opacity 100.
    for (int bits = 0; bits < 16; ++bits) {
      SCOPED_TRACE(bits);
      ExpectDefinedPixels(to, from,
                          {(bits & 1) != 0, (bits & 2) != 0, bits & 4 ? 100 : 256, bits & 8 ? Exclusive : nullptr});
    }
  }
}

TEST(Blit, BlendsAlphaLikeAnyChannel) {
  Image32 src = Image32::Filled(9, 1, 0x80FFFFFF);
  Image32 dst = Image32::Filled(9, 1);
  EXPECT_TRUE(PixelCanvas().Blit(dst, {}, src, {}, false, true));
  // The weight is 128, so colours become 255 * 128 / 256 = 127, or 0x7F, and alpha becomes 128 *
  // 128 / 256 = 64, or 0x40.
  EXPECT_THAT(dst.pixels, Each(0x407F7F7F));
}

TEST(Blit, StaysInsideTheSourceForWildRectangles) {
  // Edges at both ends of the integer range give widths that do not fit in 32 bits. The source has
  // one colour, so any other value in the target must have been read from outside it. The fixed
  // seed repeats the same cases on each run.
  constexpr int32_t kEdges[] = {INT32_MIN, -70000, -7, -1, 0, 1, 3, 5, 12, 70000, INT32_MAX};
  std::mt19937 random(5);
  const auto edge = [&] { return kEdges[random() % std::size(kEdges)]; };
  Image32 src = Image32::Filled(5, 3, 0xFF123456);
  for (int i = 0; i < 40000; ++i) {
    Image32 dst = Image32::Filled(11, 4);
    ASSERT_TRUE(PixelCanvas().Blit(dst, Rect::FromPoints({edge(), edge()}, {edge(), edge()}), src,
                                   Rect::FromPoints({edge(), edge()}, {edge(), edge()}), i % 2 == 0));
    for (const uint32_t pixel : dst.pixels) ASSERT_TRUE(pixel == 0 || pixel == 0xFF123456);
  }
}

// The blits depend on their order, since colors is first the source and then overwritten. Packed
// pixels are stored blue first. Writing grays into 32 bits keeps the target's alpha bytes, while
// writing packed pixels clears them.
TEST(Blit, ConvertsBetweenDepths) {
  const PixelCanvas canvas;
  Image32 colors{3, 1, {0xAAFFFFFF, 0xBBFF0000, 0xCC00FF00}};
  std::vector<uint8_t> bytes(9);
  SurfaceDesc packed;
  packed.Init(bytes.data(), 9, 3, 1, 24);
  Image8 grays = Image8::Filled(3, 1);

  EXPECT_TRUE(canvas.Blit(packed, {}, colors, {}));
  EXPECT_THAT(bytes, ElementsAre(255, 255, 255, 255, 0, 0, 0, 255, 0));
  EXPECT_TRUE(canvas.Blit(grays, {}, colors, {}));
  EXPECT_THAT(grays.pixels, ElementsAre(255, 127, 64));
  EXPECT_TRUE(canvas.Blit(colors, {}, grays, {}));
  EXPECT_THAT(colors.pixels, ElementsAre(0xAAFFFFFF, 0xBB7F7F7F, 0xCC404040));
  EXPECT_TRUE(canvas.Blit(colors, {}, packed, {}));
  EXPECT_THAT(colors.pixels, ElementsAre(0xFFFFFF, 0xFF0000, 0x00FF00));
}

TEST(Blit, AnswersForWhatItCannotDraw) {
  const PixelCanvas canvas;
  Image16 wide = Image16::Filled(4, 1);
  Image16 narrow = Image16::Filled(2, 1, 7);
  Image8 grays = Image8::Filled(4, 1);
  // Scaling 16-bit pixels reports success but draws nothing: the sevens do not arrive. The same
  // request at 8 bits is refused, so the return value alone does not tell whether pixels changed.
  EXPECT_TRUE(canvas.Blit(wide, {}, narrow, {}));
  EXPECT_THAT(wide.pixels, Each(0));
  EXPECT_FALSE(canvas.Blit(grays, {}, grays, Rect{0, 0, 2, 1}));
  EXPECT_FALSE(canvas.Blit(wide, {}, grays, {}));
  EXPECT_FALSE(canvas.Blit(wide, {}, SurfaceDesc{}, {}));
}

TEST(TileSurface, RepeatsTheSourceUnlessItIsEmpty) {
  Image8 tile{2, 2, {1, 2, 3, 4}};
  Image8 empty = Image8::Filled(0, 2);
  Image8 dst = Image8::Filled(3, 3);
  TileSurface(dst, tile);
  // Runs after the real tile, so the expected pattern also shows that an empty source leaves the
  // target alone.
  TileSurface(dst, empty);
  EXPECT_THAT(dst.pixels, ElementsAre(1, 2, 1, 3, 4, 3, 1, 2, 1));
}

}  // namespace
}  // namespace dioramix::testing
