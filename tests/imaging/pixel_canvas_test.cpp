/*
 * Pins down the fills, inversions and mask operations of PixelCanvas on small images whose results
 * can be worked out by hand. Transparency runs opposite to opacity: 0 writes the full color and 1
 * writes nothing. The tests also fix which pixel depths each operation accepts, and how an empty
 * rectangle, the clip rectangle and a rectangle beyond the surface are treated.
 */
#include "imaging/pixel_canvas.h"

#include <cmath>

#include "test_image.h"

namespace dioramix::testing {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;

// Ignoring the second argument shows the order: the expected values fit only if the first one is
// the fill color.
uint32_t Complement(uint32_t first, uint32_t) { return ~first; }

TEST(Fill, BlendsTheChosenChannels) {
  // Transparency 0.5 gives 0x10 + (239 * 128 >> 8) = 0x87, and 1/256 gives 0x10 + (239 * 255 >> 8)
  // = 0xFE. An operation runs before the blend: ~0xFF is 0, and halfway from 0x10 to 0 is 0x08.
  const struct {
    bool rgb, alpha;
    float transparency;
    PixelOp op;
    uint32_t expected;
  } kCases[] = {
      {true, true, 0.0f, nullptr, 0xFFFFFFFF},       {true, true, 0.5f, nullptr, 0x87878787},
      {true, true, 1 / 256.0f, nullptr, 0xFEFEFEFE}, {true, false, 1 / 256.0f, nullptr, 0x10FFFFFF},
      {true, false, 0.5f, nullptr, 0x10878787},      {false, true, 0.5f, nullptr, 0x87101010},
      {false, false, 0.0f, Complement, 0x00101010},  {true, false, 0.5f, Complement, 0x10080808},
      {true, true, -3.0f, nullptr, 0xFFFFFFFF},      {true, true, 1.0f, nullptr, 0x10101010},
      {true, true, INFINITY, nullptr, 0x10101010},   {false, false, 0.0f, nullptr, 0x10101010},
  };
  for (const auto& c : kCases) {
    Image32 image = Image32::Filled(11, 2, 0x10101010);
    // The result tells whether the fill had anything to write, so it is false for full
    // transparency or when no channel is chosen and no operation is set.
    EXPECT_EQ(PixelCanvas::FillBlend(image, {}, 0xFFFFFFFF, c.rgb, c.alpha, c.transparency, c.op),
              c.expected != 0x10101010);
    EXPECT_THAT(image.pixels, Each(c.expected));
  }
}

TEST(Fill, ClipsOnlyAGivenRectangleAndBlendsOnly32Bits) {
  PixelCanvas canvas{.clipRect = {1, 0, 3, 1}};
  Image16 image = Image16::Filled(4, 1);
  // An empty rectangle fills the whole surface in spite of the clip, and 0xAA1111 loses its high
  // bits at 16 bits per pixel. The next fill is cut to pixel 1, and the third lies outside the
  // clip, which still counts as success.
  EXPECT_TRUE(canvas.FillRect(image, {}, 0xAA1111));
  EXPECT_TRUE(canvas.FillRect(image, Rect{-9, -9, 2, 9}, 0x2222));
  EXPECT_TRUE(canvas.FillRect(image, Rect{3, 0, 4, 1}, 0x3333));
  canvas.transparency = 0.5f;
  EXPECT_FALSE(canvas.FillRect(image, {}, 0));
  EXPECT_THAT(image.pixels, ElementsAre(0x1111, 0x2222, 0x1111, 0x1111));
}

TEST(InvertRect, ChoosesChannelsOnlyAt32Bits) {
  const PixelCanvas canvas{.clipRect = {0, 0, 1, 1}};
  Image32 colors = Image32::Filled(2, 1, 0x01020304);
  EXPECT_FALSE(canvas.InvertRect(colors, {}, false, false));
  // Unlike FillRect, InvertRect applies the clip to an empty rectangle too, so pixel 1 keeps its
  // value.
  EXPECT_TRUE(canvas.InvertRect(colors, {}, true, false));
  EXPECT_THAT(colors.pixels, ElementsAre(0x01FDFCFB, 0x01020304));
  Image8 grays = Image8::Filled(2, 1, 5);
  EXPECT_TRUE(canvas.InvertRect(grays, {}, false, false));
  EXPECT_THAT(grays.pixels, ElementsAre(250, 5));
}

TEST(Masks, AreStretchedAndWeighJustUnderOne) {
  Image8 mask{2, 1, {255, 128}};
  Image32 colors = Image32::Filled(4, 1);
  EXPECT_TRUE(PixelCanvas().FillMask(colors, {}, mask, {}, 0xFFFFFFFF));
  // Here a mask value is itself the weight out of 256: 255 gives 255 * 255 >> 8 = 0xFE, and 128
  // gives 0x7F.
  EXPECT_THAT(colors.pixels, ElementsAre(0xFEFEFEFE, 0xFEFEFEFE, 0x7F7F7F7F, 0x7F7F7F7F));

  Image8 grays = Image8::Filled(2, 1, 200);
  EXPECT_TRUE(PixelCanvas{.transparency = 0.5f}.BlendMask8(grays, {}, mask, {}, 0));
  EXPECT_THAT(grays.pixels, ElementsAre(100, 150));
  EXPECT_FALSE(PixelCanvas().FillMask(grays, {}, mask, {}, 0));
}

TEST(Masks, AreMadeFromAlpha) {
  Image32 source = Image32::Filled(4, 4);
  for (uint32_t i = 0; i < 16; ++i) source.pixels[i] = i << 24 | 0xABCDEF;
  Image8 mask = Image8::Filled(2, 2);
  const PixelCanvas canvas;
  EXPECT_TRUE(canvas.AlphaToMaskScaled(mask, {}, source, {}));
  // Scaling picks the top left alpha of each 2 by 2 block and does not average.
  EXPECT_THAT(mask.pixels, ElementsAre(0, 2, 8, 10));
  // The source part starts at row 1, whose alphas are 4 to 7. Placed at x = -1 it loses the 4, so
  // 5 and 6 land in mask row 1 and row 0 stays.
  EXPECT_TRUE(canvas.AlphaToMask(mask, -1, 1, source, Rect{0, 1, 4, 4}));
  EXPECT_THAT(mask.pixels, ElementsAre(0, 2, 5, 6));
  EXPECT_FALSE(canvas.AlphaToMaskScaled(mask, {}, source, Rect{0, 0, 40, 40}));
}

}  // namespace
}  // namespace dioramix::testing
