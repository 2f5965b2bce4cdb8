/*
 * Ties the drawn shadows to the kernels from MakeShadowKernel: a white image is shaded, and single
 * pixels are compared with the kernel values at matching places. Shaded converts a kernel value to
 * the expected pixel. Further tests cover masks, the blurred alpha margin and the radii that are
 * refused.
 */
#include "imaging/soft_shadow.h"

#include "test_image.h"

namespace dioramix::testing {
namespace {

using ::testing::Each;

// The alpha is zero, so blending toward 0 darkens just the color channels.
constexpr uint32_t kWhite = 0xFFFFFF;

/// What a kernel value leaves of white.
uint32_t Shaded(uint8_t value) { return value == 0 ? kWhite : ReferenceBlend(kWhite, 0, value + 1); }

TEST(ShadowRenderer, DarkensTheInsideBorderWithTheKernel) {
  ShadowRenderer renderer;
  Image32 image = Image32::Filled(220, 120, kWhite);
  EXPECT_FALSE(renderer.DrawRectShadow(image, {}));
  ASSERT_TRUE(renderer.SetRadius(9));
  // The clip lies wholly outside the shadow rectangle, which succeeds without drawing.
  EXPECT_TRUE(renderer.DrawRectShadow(image, Rect{10, 10, 210, 110}, Rect{0, 0, 5, 5}));
  EXPECT_THAT(image.pixels, Each(kWhite));

  EXPECT_TRUE(renderer.DrawRectShadow(image, Rect{10, 10, 210, 110}));
  const auto kernel = MakeShadowKernel(9, ShadowKernel::Rect);
  ASSERT_EQ(kernel->GetRect(), Rect::FromSize(72, 72));
  // Walks 27 pixels, three times the radius, inward along a corner diagonal, the right edge and
  // the bottom edge. Shaded uses value + 1 as weight, so 255 gives black, and handles 0 apart,
  // since weight 1 would already turn 255 into 254.
  for (int32_t i = 0; i < 27; ++i) {
    EXPECT_EQ(image.At(10 + i, 10 + i), Shaded(kernel->Surface().Row(i)[i]));
    EXPECT_EQ(image.At(209 - i, 60), Shaded(kernel->Surface().Row(36)[i]));
    EXPECT_EQ(image.At(110, 109 - i), Shaded(kernel->Surface().Row(i)[36]));
  }
  EXPECT_LT(image.At(10, 10), 0x404040u);
  EXPECT_EQ(image.At(9, 60), kWhite);
  // The center lies 50 pixels from the nearest edge, beyond the reach of this shadow.
  EXPECT_EQ(image.At(110, 60), kWhite);
}

TEST(ShadowRenderer, UsesOnlyAn8BitMaskOfTheRightSize) {
  ShadowRenderer renderer;
  ASSERT_TRUE(renderer.SetRadius(4));
  Image32 image = Image32::Filled(9, 9, kWhite);
  Image8 closed = Image8::Filled(9, 9);
  Image8 small = Image8::Filled(9, 8, 255);
  Image32 page = Image32::Filled(9, 9);
  EXPECT_TRUE(renderer.DrawMaskedShadow(image, closed, {}));
  EXPECT_FALSE(renderer.DrawMaskedShadow(image, small, {}));
  EXPECT_THAT(image.pixels, Each(kWhite));

  // The shadow is too small for whole corners, and still no pixel is shaded twice.
  EXPECT_TRUE(renderer.DrawMaskedShadow(image, page, {}));
  // The 32-bit `page` is all zeros and yet the pixel is shaded, so a surface of that depth does
  // not act as a mask.
  EXPECT_EQ(image.At(4, 4), Shaded(MakeShadowKernel(4, ShadowKernel::Shape)->Surface().Row(4)[4]));
}

TEST(ShadowMask, IsTheBlurredAlphaWithAMargin) {
  Image32 picture = Image32::Filled(40, 30, 0xFF000000);
  const auto shadow = MakeShadowMask(picture, {}, 5);
  ASSERT_TRUE(shadow);
  const SurfaceDesc& mask = shadow->Surface();
  // The margin is twice the radius on each side: 40 + 2 * 10 = 60 and 30 + 2 * 10 = 50. Column 10
  // is thus the picture's first, where the blur is about halfway.
  EXPECT_EQ(mask.GetBounds(), Rect::FromSize(60, 50));
  EXPECT_EQ(mask.Row(25)[30], 255);
  EXPECT_NEAR(mask.Row(25)[10], 140, 15);
  EXPECT_EQ(mask.Row(0)[0], 0);
}

TEST(Shadows, RefuseUnusableRadii) {
  Image8 picture = Image8::Filled(4, 4);
  // The large radii matter because kernel sides grow with the radius: at eight times its size, as
  // for radius 9 above, 1 << 30 no longer fits in int32_t.
  for (const int32_t radius : {0, -1, 1 << 20, 1 << 30, INT32_MAX}) {
    EXPECT_FALSE(ShadowRenderer().SetRadius(radius));
    EXPECT_FALSE(MakeShadowMask(picture, {}, radius));
  }
}

}  // namespace
}  // namespace dioramix::testing
