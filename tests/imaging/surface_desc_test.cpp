/*
 * Covers the basic data types of the imaging code: surface views with rows in either direction,
 * 16-bit channel layouts, the reciprocal square root table and the conversion to HSL. The expected
 * values are literal, so they fix the stored representation as well as the meaning.
 */
#include "imaging/surface_desc.h"

#include <bit>

#include "imaging/hsl.h"
#include "imaging/pixel_format.h"
#include "imaging/rsqrt_table.h"
#include "test_image.h"

namespace dioramix::testing {
namespace {

TEST(SurfaceDesc, ViewsOfABottomUpSurfaceCountRowsFromTheTop) {
  Image8 image{3, 3, {7, 8, 9, 4, 5, 6, 1, 2, 3}};
  SurfaceDesc surface;
  // The negative row step makes the last three bytes in memory the top row, so Row(0) begins with
  // 1.
  surface.Set(image.pixels.data(), 3, 3, -3, 8, 8, 1, false, FormatCode::None);
  EXPECT_EQ(surface.Row(0)[0], 1);
  EXPECT_EQ(surface.Flipped().Row(0)[0], 7);

  // The rectangle is cut to columns 1 and 2 of rows 0 and 1. `bits` points to the lowest address
  // of the view, which is the start of its bottom row, hence 5.
  const SurfaceDesc view = surface.SubRect({1, -5, 9, 2});
  EXPECT_EQ(view.GetBounds(), Rect::FromSize(2, 2));
  EXPECT_EQ(view.Row(0)[0], 2);
  EXPECT_EQ(view.Row(1)[1], 6);
  EXPECT_EQ(*view.bits, 5);
  EXPECT_FALSE(surface.SubRect({3, 0, 5, 2}).valid);
}

// A shift places a five-bit value at the top of its channel, so six-bit green in 5-6-5 has shift 6
// although its mask begins at bit 5. lowBitClearMask clears the bit at each shift, 0x0841 for
// 5-6-5, so that a right shift by one moves no shifted-in channel value into its neighbour.
TEST(PixelFormat16, FollowsTheChannelBits) {
  const auto fields = [](ChannelBits bits) {
    const PixelFormat16 f = PixelFormat16::FromBits(bits);
    return std::vector{f.redShift, f.greenShift, f.blueShift, f.redMask, f.greenMask, f.blueMask, f.lowBitClearMask};
  };
  using ::testing::ElementsAre;
  EXPECT_THAT(fields({0, 0, 0}), ElementsAre(10, 5, 0, 0x7C00, 0x03E0, 0x1F, 0xFFFFFBDE));
  EXPECT_THAT(fields({5, 6, 5}), ElementsAre(11, 6, 0, 0xF800, 0x07E0, 0x1F, 0xFFFFF7BE));
  EXPECT_THAT(fields({6, 5, 5}), ElementsAre(11, 5, 0, 0xFC00, 0x03E0, 0x1F, 0xFFFFF7DE));
  EXPECT_THAT(fields({5, 5, 6}), ElementsAre(11, 6, 1, 0xF800, 0x07C0, 0x3F, 0xFFFFF7BD));
}

TEST(RsqrtTable, HoldsMantissasAndStaysBelowOne) {
  EXPECT_EQ(RsqrtTable()[0], std::bit_cast<uint32_t>(1.4142135f) & 0x007FE000);
  // All ten stored bits are set. A mantissa of exactly 1.0 would have them all clear.
  EXPECT_EQ(RsqrtTable()[512], 0x007FE000u);
}

TEST(RgbToHsl, CoversEverySector) {
  // Hue advances by about 256 per sector, saturation is the largest channel minus the smallest,
  // and lightness is their sum: 138 - 10 = 128 and 138 + 10 = 148. Grey 128 has lightness 256,
  // which no longer fits in a byte.
  const struct {
    uint8_t red, green, blue;
    Hsl expected;
  } kCases[] = {{255, 0, 0, {0, 255, 255}},     {255, 255, 0, {255, 255, 255}}, {0, 255, 0, {511, 255, 255}},
                {0, 255, 255, {767, 255, 255}}, {0, 0, 255, {1024, 255, 255}},  {255, 0, 255, {1280, 255, 255}},
                {128, 128, 128, {0, 0, 256}},   {10, 42, 138, {959, 128, 148}}, {42, 138, 10, {447, 128, 148}}};
  for (const auto& c : kCases) EXPECT_EQ(RgbToHsl(c.red, c.green, c.blue), c.expected) << c.expected.hue;
}

}  // namespace
}  // namespace dioramix::testing
