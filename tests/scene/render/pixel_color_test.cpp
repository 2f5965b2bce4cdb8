/*
 * Checks how float colors become packed pixels, including out-of-range input and the different
 * depths.
 */
#include "scene/render/pixel_color.h"

#include <gtest/gtest.h>

#include <cmath>

#include "imaging/pixel_format.h"

namespace dioramix {
namespace {

TEST(PixelColor, ChannelsAreFlooredAndClamped) {
  EXPECT_EQ(ColorToRGB({1, 0.5f, 0}), 0xFF8000u);
  EXPECT_EQ(ColorToRGB({-0.2f, 1.7f, 0.25f}), 0x00FF40u);
  // NaN gives 0, a huge value 255, and the float just below 0.5 the same 0x80 as 0.5.
  EXPECT_EQ(ColorToRGB({NAN, 1e30f, std::nextafter(0.5f, 0.f)}), 0x00FF80u);
}

TEST(PixelColor, FollowsTheDepth) {
  EXPECT_EQ(ColorToPixel(8, {0.5f, 0.9f, 0.9f}), 128u);
  // An unhandled depth gives 0.
  EXPECT_EQ(ColorToPixel(24, {1, 1, 1}), 0u);
  // The 16 bit layout is shared state that later conversions read, so it must be set first.
  SetPixelFormat16({5, 6, 5});
  EXPECT_EQ(ColorToPixel(16, {1, 1, 1}), 0xFFDFu);
  SetPixelFormat16({5, 5, 5});
  EXPECT_EQ(ColorToPixel(16, {1, 1, 1}), 0x7FFFu);
}

}  // namespace
}  // namespace dioramix
