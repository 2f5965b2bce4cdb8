/*
 * Checks which pixels ImageTransformer covers, what it writes to them, and that extreme matrices
 * stay within the source; a last test drives the same kind of drawing through the PixelFX object.
 * DrawPixel reduces a setting to one resulting pixel, which can be traced by hand with a + ((b -
 * a) * weight >> 8) per channel, where 256 is the full weight. The 16-bit pixel layout is global,
 * and the expected 16-bit values assume 5-5-5 unless a test sets another.
 */
#include "imaging/image_transformer.h"

#include <cmath>

#include "imaging/pixel_format.h"
#include "imaging/pixel_fx.h"
#include "test_image.h"

namespace dioramix::testing {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;

// XOR is symmetric, so these cases do not pin down which argument is the source and which the
// target.
uint32_t Exclusive(uint32_t first, uint32_t second) { return first ^ second; }

TEST(ImageTransformer, DrawsExactlyThePixelsWhoseCentersAreInside) {
  Image32 src{2, 1, {7, 8}};
  // Maps (x, y) to (2 - y, x + 1). The source centers (0.5, 0.5) and (1.5, 0.5) land on (1.5, 1.5)
  // and (1.5, 2.5), which are the centers of target pixels (1, 1) and (1, 2).
  const Matrix34 quarterTurn({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {2, 1, 0});
  Image32 colors = Image32::Filled(3, 3);
  EXPECT_TRUE(ImageTransformer().DrawTransformed(colors, src, quarterTurn));
  EXPECT_THAT(colors.pixels, ElementsAre(0, 0, 0, 0, 7, 0, 0, 8, 0));

  Image8 outline = Image8::Filled(3, 3);
  ImageTransformer clipped;
  clipped.clipRect = {0, 0, 3, 2};
  // An 8-bit target receives 255 for a covered pixel, not the source value 7; the clip removes row
  // 2, where the 8 would have landed.
  EXPECT_TRUE(clipped.DrawTransformed(outline, src, quarterTurn));
  EXPECT_THAT(outline.pixels, ElementsAre(0, 0, 0, 0, 255, 0, 0, 0, 0));
}

TEST(ImageTransformer, FiltersBetweenPixelCenters) {
  // The target centers lie at -0.25, 0.25, 0.75 and 1.25, counted from the first source center.
  // Bilinear therefore gives 63 and 191 in the middle, while the outer two repeat the edge pixel
  // instead of fading.
  const std::pair<ImageFilter, std::vector<uint32_t>> kCases[] = {{ImageFilter::Nearest, {0, 0, 255, 255}},
                                                                  {ImageFilter::Bilinear, {0, 63, 191, 255}},
                                                                  {ImageFilter::QuarterPixel, {0, 60, 188, 255}}};
  for (const auto& [filter, expected] : kCases) {
    ImageTransformer transformer;
    transformer.filter = filter;
    Image32 src{2, 1, {0, 255}};
    Image32 dst = Image32::Filled(4, 1, 9);
    EXPECT_TRUE(transformer.DrawStretched(dst, src, {}));
    EXPECT_EQ(dst.pixels, expected);

    Image32 noise = Image32::Noise(700, 3, 1);
    Image32 copy = Image32::Filled(700, 3);
    // At scale 1 the target and source centers coincide, so a filter must not alter anything.
    EXPECT_TRUE(transformer.DrawTransformed(copy, noise, Matrix34::Identity()));
    EXPECT_EQ(copy.pixels, noise.pixels);
  }
}

/// One pixel stretched over two, so that a filter applies.
template <class Pixel, class Sample>
Pixel DrawPixel(const ImageTransformer& transformer, Pixel under, Sample sample) {
  Image<Sample> src = Image<Sample>::Filled(1, 1, sample);
  Image<Pixel> dst = Image<Pixel>::Filled(2, 1, under);
  EXPECT_TRUE(transformer.DrawStretched(dst, src, {}));
  return dst.pixels[0];
}

TEST(ImageTransformer, WritesByItsSettings) {
  using T = ImageTransformer&;
  // Quarter opacity is weight 64: 1 + (254 * 64 >> 8) = 0x40. Opacity 0.5 instead matches halving
  // both pixels before adding them: 127 + 0 = 0x7F, where weight 128 would give 0x80; at 16 bits,
  // 0x3DEF + 1 = 0x3DF0. With a filter set, the picture ignores the opacity but coverage still
  // obeys it. Alpha 0x40 weighs 64, or 192 when inverted.
  const struct {
    const char* name;
    void (*set)(T);
    uint32_t picture32;
    uint16_t picture16;
    // Coverage weighs the outcome of `pixelOp`, not its input: green becomes 0xFF ^ 1 = 0xFE, and
    // then 1 + (253 * 128 >> 8) = 0x7F.
    uint32_t coverage32;
    uint16_t coverage16;
  } kCases[] = {
      {"plain", [](T) {}, 0x40FFFFFF, 0x7FFF, 0x00008000, 0x0201},
      {"255 replaces", [](T t) { t.SetOpacity256(255); }, 0x40FFFFFF, 0x7FFF, 0x00008000, 0x01E1},
      {"above one", [](T t) { t.SetOpacity(1.5f); }, 0x40FFFFFF, 0x7FFF, 0x00008000, 0x0201},
      {"below zero", [](T t) { t.SetOpacity(-1); }, 0x01010101, 0x0423, 0x00000100, 0x0423},
      {"quarter", [](T t) { t.SetOpacity(0.25f); }, 0x10404040, 0x210A, 0x00002100, 0x0082},
      {"half mode", [](T t) { t.SetOpacity(0.5f); }, 0x207F7F7F, 0x3DF0, 0x00004100, 0x0102},
      {"filtered", [](T t) { t.SetOpacity(0.25f), t.filter = ImageFilter::Bilinear; }, 0x40FFFFFF, 0x7FFF, 0x00002000,
       0x0082},
      {"alpha", [](T t) { t.useAlpha = true, t.SetOpacity(9); }, 0x10404040, 0x210A, 0x00008000, 0x0201},
      {"inverted", [](T t) { t.useAlpha = true, t.SetInvert(true); }, 0x30BFBFBF, 0x5EF8, 0x00008000, 0x0201},
      {"operation", [](T t) { t.pixelOp = t.pixelOp16 = Exclusive; }, 0x41FEFEFE, 0x7BDC, 0x01017F01, 0x05E3},
  };
  for (const auto& c : kCases) {
    ImageTransformer transformer;
    transformer.colour = 0x0000FF00;
    c.set(transformer);
    EXPECT_EQ(DrawPixel(transformer, 0x01010101u, 0x40FFFFFFu), c.picture32) << c.name;
    EXPECT_EQ(DrawPixel(transformer, uint16_t{0x0423}, 0x40FFFFFFu), c.picture16) << c.name;
    EXPECT_EQ(DrawPixel(transformer, 0x01010101u, uint8_t{128}), c.coverage32) << c.name;
    EXPECT_EQ(DrawPixel(transformer, uint16_t{0x0423}, uint8_t{128}), c.coverage16) << c.name;
  }
}

TEST(ImageTransformer, FollowsThe16BitLayout) {
  // This replaces the global layout, so the last line has to put 5-5-5 back for the other tests.
  // Full green is written as five bits, 31 << 6 = 0x07C0, which makes the result 0xFFC0 rather
  // than 0xFFE0.
  SetPixelFormat16({5, 6, 5});
  EXPECT_EQ(DrawPixel(ImageTransformer(), uint16_t{0}, 0x00FFFF00u), 0xFFC0);
  SetPixelFormat16({5, 5, 5});
}

TEST(ImageTransformer, IsLimitedByItsMask) {
  Image32 src = Image32::Filled(1, 1, 200);
  Image32 dst = Image32::Filled(3, 1, 100);
  Image8 mask{3, 1, {0, 127, 255}};
  const SurfaceDesc maskSurface = mask, colorSurface = dst;
  ImageTransformer transformer;
  EXPECT_TRUE(transformer.SetMask(&maskSurface));
  EXPECT_FALSE(transformer.SetMask(&colorSurface));
  EXPECT_TRUE(transformer.DrawStretched(dst, src, {}));
  // A mask value weighs as value + 1: 127 gives 100 + (100 * 128 >> 8) = 150, and 255 reaches the
  // full 256. The rejected 32-bit mask has left the earlier one in force.
  EXPECT_THAT(dst.pixels, ElementsAre(100, 150, 200));
  EXPECT_FALSE(transformer.DrawStretched(src, src, {}));
}

TEST(ImageTransformer, ReachesTheEndOfAVeryWideSource) {
  Image32 src = Image32::Noise(8192, 1, 1);
  Image32 dst = Image32::Filled(2, 1);
  // The rectangle keeps scale 1 and starts 8190 pixels left of the target, so just the last two
  // source pixels are visible.
  EXPECT_TRUE(ImageTransformer().DrawStretched(dst, src, Rect{-8190, 0, 2, 1}));
  EXPECT_THAT(dst.pixels, ElementsAre(src.At(8190, 0), src.At(8191, 0)));
}

TEST(ImageTransformer, SurvivesAnyMatrix) {
  Image32 src{2, 2, {5, 6, 7, 8}};
  Image32 dst = Image32::Filled(9, 9);
  EXPECT_TRUE(ImageTransformer().DrawTransformed(dst, src, Matrix34()));
  EXPECT_EQ(dst.At(0, 0), 5u);
  EXPECT_FALSE(ImageTransformer().DrawTransformed(dst, src, Matrix34(NAN)));

  constexpr float kValues[] = {0, 1, -1, 3.7f, 1e-30f, -1e-7f, 1e9f, -3e9f, 1e30f, INFINITY};
  std::mt19937 random(1);
  for (int i = 0; i < 20000; ++i) {
    Matrix34 matrix;
    // These elements are the planar part and the translation of the matrix. The fixed seed makes a
    // failing iteration repeatable.
    for (const size_t element : {0, 1, 3, 4, 9, 10}) matrix[element] = kValues[random() % std::size(kValues)];
    ImageTransformer transformer;
    transformer.filter = static_cast<ImageFilter>(i % 2);
    // The result is ignored because a matrix may be refused; what counts is the content of the
    // target.
    transformer.DrawTransformed(dst, src, matrix);
    // The source holds at most 8 and the target starts at 0, so copying or interpolating cannot
    // exceed 8. A larger value means that a pixel came from outside the source.
    ASSERT_LE(*std::max_element(dst.pixels.begin(), dst.pixels.end()), 8u);
  }
}

TEST(ImageTransformer, FillsWithItsOpacity) {
  Image32 dst = Image32::Filled(2, 2);
  ImageTransformer transformer;
  transformer.SetOpacity(0.5f);
  EXPECT_TRUE(transformer.FillColor(dst, 0xFFFFFFFF));
  EXPECT_THAT(dst.pixels, Each(0x7F7F7F7F));
}

TEST(PixelFX, DrawsWithTheSettingsItWasGiven) {
  const ComPtr<PixelFX> effects = Query<PixelFX>(RunCreator(CreateObject<PixelFX>));
  ASSERT_TRUE(effects && Query<IMessageHandler>(effects));
  Image8 coverage = Image8::Filled(1, 1, 255);
  Image32 dst = Image32::Filled(2, 1);
  effects->SetColor(0xFF);
  effects->SetOpacity256(64);
  effects->SetClipRect(Rect{1, 0, 2, 1});
  EXPECT_TRUE(effects->DrawStretched(dst, coverage, {}));
  // Opacity 64 turns 255 into 255 * 64 >> 8 = 63, and pixel 0 lies outside the clip.
  EXPECT_THAT(dst.pixels, ElementsAre(0, 63));
  EXPECT_EQ(effects->GetOpacity(), 0.25f);
  // An empty rectangle switches clipping off; it does not clip everything away.
  effects->SetClipRect({});
  EXPECT_EQ(effects->GetClipRect(), kNoClip);
}

}  // namespace
}  // namespace dioramix::testing
