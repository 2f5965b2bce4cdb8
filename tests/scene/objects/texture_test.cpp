/*
 * Drives a texture mostly through its four-character properties and reads the resulting pixels
 * back from its surface. Load() copies a row of pixels in and TopRow() copies the first row out,
 * so most tests compare plain vectors. The cases cover how sizes are rounded, when an image is
 * kept, replaced or borrowed, how a texture follows a source texture, how color keys turn into
 * alpha, and how a light generator is kept. An image must exist before TopRow() is called, because
 * it dereferences the surface.
 */
#include "scene/objects/texture.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "component/property_caster.h"
#include "imaging/pixel_math.h"
#include "imaging/rasterizer_interface.h"
#include "scene/objects/light_texture_generator.h"

namespace dioramix {
namespace {

using Pixels = std::vector<uint32_t>;

// Describes the vector's own memory as one row of 32-bit pixels without copying it, so the vector
// must outlive the surface and must not be resized.
SurfaceDesc RowOf(Pixels& pixels) {
  SurfaceDesc surface;
  surface.Init(pixels.data(), pixels.size() * 4, pixels.size(), 1, 32);
  return surface;
}

class TextureTest : public testing::Test {
 protected:
  // The vector dies when this returns, so later reads work only because "pixl" copies the pixels.
  void Load(Pixels pixels) { ASSERT_TRUE(texture->SetValue("pixl"_cc, RowOf(pixels))); }

  Pixels TopRow() {
    const SurfaceDesc& surface = *texture->GetSurfaceDesc();
    return {surface.Row<uint32_t>(0), surface.Row<uint32_t>(0) + surface.width};
  }

  ComPtr<KLRTexture> texture = MakeObject<KLRTexture>();
};

TEST_F(TextureTest, SizeRoundsUpAndOnlyTheExactSizeKeepsThePicture) {
  EXPECT_FALSE(texture->SetValue("fill"_cc, Point3{1, 0, 0}));
  // Each side goes up to the next power of two: 100 to 128 and 60 to 64.
  ASSERT_TRUE(texture->SetValue("size"_cc, Point2{100, 60}));
  EXPECT_EQ(texture->GetRect(), Rect::FromSize(128, 64));
  ASSERT_TRUE(texture->SetValue("fill"_cc, Point3{1, 0, 0}));

  texture->SetValue("size"_cc, Point2{128, 64});
  EXPECT_EQ(texture->GetValue<Point3>("fill"_cc), (Point3{1, 0, 0}));
  texture->SetValue("psze"_cc, Point2{3, 3});
  EXPECT_EQ(TopRow(), Pixels(4, 0x00FF0000));
  // The image is 4 by 4 by now. A request for 3 by 3 rounds to the same size but does not equal
  // it, so a blank image replaces the red one.
  texture->SetValue("size"_cc, Point2{3, 3});
  EXPECT_EQ(TopRow(), Pixels(4, 0));

  ASSERT_TRUE(texture->CreateImage(4, 4, 8));
  EXPECT_EQ(texture->GetSurfaceDesc()->bitsPerPixel, 8);
}

TEST_F(TextureTest, ImpossibleSizeFailsAndKeepsThePicture) {
  Load({1, 2});
  // The value 3e9 does not fit an int32_t and NaN has no integer value. Converting either is
  // undefined, so the check has to be made on the floats.
  for (float side : {-1.0f, 1e6f, 3e9f, std::numeric_limits<float>::infinity(), std::nanf("")}) {
    EXPECT_FALSE(texture->SetValue("size"_cc, Point2{side, side})) << side;
    EXPECT_EQ(TopRow(), (Pixels{1, 2}));
  }
}

TEST_F(TextureTest, MappingCombinesImageRectScaleAndTranslation) {
  texture->CreateImage(128, 64, 32);
  texture->SetImageRect(Rect{32, 8, 96, 40});
  // Clearing the flag first makes the later check show that changing the mapping sets it.
  texture->SetDirty(false);
  texture->SetValue("scl_"_cc, Point2{2, -1});
  texture->SetValue("trnX"_cc, 0.5f);
  EXPECT_TRUE(texture->IsDirty());
  // The rectangle is 64 of 128 columns wide, and 0.5 * 2 = 1. Vertically it is 32 of 64 rows, and
  // 0.5 * -1 = -0.5.
  EXPECT_EQ(texture->GetMapScaleU(), 1);
  EXPECT_EQ(texture->GetMapScaleV(), -0.5f);
  EXPECT_EQ(texture->GetMapOffsetU(), 0.75f);
  EXPECT_EQ(texture->GetMapOffsetV(), 0.375f);
  // The view is 64 * 2 by 32 * 1 pixels; the negative scale does not make its size negative.
  EXPECT_EQ(texture->GetTransformedView()->GetBounds(), Rect::FromSize(128, 32));
}

TEST_F(TextureTest, SharedImageIsReplacedNotDrawnInto) {
  Load({1, 2});
  const ComPtr<IRasterizer> shared = texture->GetImage();
  texture->SetValue("shre"_cc, 1);
  Load({3, 4});
  EXPECT_EQ(shared->GetSurfaceDesc()->Row<uint32_t>(0)[0], 1u);

  texture->SetShared(true);
  // The texture is loaded from its own pixels while marked as shared, so the old image has to stay
  // alive until the new one has been filled from it.
  ASSERT_TRUE(texture->SetValue("pixl"_cc, *texture->GetValue<SurfaceDesc>("pixr"_cc)));
  Pixels copy(2);
  SurfaceDesc dest = RowOf(copy);
  ASSERT_TRUE(texture->GetProperty("pixl"_cc, WritableBytesOf(dest)));
  EXPECT_EQ(copy, (Pixels{3, 4}));
}

TEST_F(TextureTest, BorrowedBlockIsWrittenInPlaceAndNeverMadeFromText) {
  Pixels block(3, 0xFFFFFFFF);
  ASSERT_TRUE(texture->SetValue("pixr"_cc, RowOf(block)));
  // The text is exactly as long as a SurfaceDesc. Taken as raw bytes it would pass for a
  // descriptor whose pixel pointer is made of letters.
  EXPECT_FALSE(SetPropertyFromText(texture.Get(), "pixr"_cc, std::string(sizeof(SurfaceDesc), 'A'), "str_"));
  texture->SetValue("fill"_cc, Point3{0, 0, 1});
  EXPECT_EQ(block, Pixels(3, 0x000000FF));
}

TEST_F(TextureTest, SourceIsFollowedThroughChangesAndCannotFormACycle) {
  Load({1, 2, 3, 4});
  // The loaded texture becomes the source, and the fixture gets a fresh one to follow it.
  const ComPtr<KLRTexture> source = std::exchange(texture, MakeObject<KLRTexture>());
  texture->SetSource(source.Get(), Rect{1, 0, 3, 1});
  EXPECT_EQ(TopRow(), (Pixels{2, 3}));
  source->CreateImage(8, 8, 32);
  EXPECT_EQ(TopRow(), (Pixels{0, 0}));
  // Closing the loop leaves the follower without a picture instead of sending the lookup round
  // forever.
  source->SetSource(texture.Get());
  EXPECT_EQ(texture->GetSurfaceDesc(), nullptr);
}

TEST_F(TextureTest, ColorKeyMarksTheHuesBetweenTheKeysTheShortWayRound) {
  const Pixels colors{0xFF0000, 0xFF8000, 0x00FF00, 0x100000};
  // The top byte of a key is its hue on a circle of 256 steps. From 0x02 to 0xFA the short way
  // runs through 0, so red is marked and orange, at about 21, is not. In the last row, 0x60 to
  // 0xF0 spans 144 steps upward, so the range again goes through 0. The dark red stays unmarked
  // there although its hue fits, because the lower bytes set limits too.
  const struct {
    uint32_t low, high;
    Pixels alphas;
  } kCases[] = {
      {0x550000, 0x55FFFF, {0, 0, 255, 0}},    // Green alone.
      {0x020000, 0xFAFFFF, {255, 0, 0, 255}},  // Through red.
      {0x000000, 0x00FFFF, {255, 0, 0, 255}},  // Red, widened across the end of the circle.
      {0x60FFFF, 0xF08040, {255, 255, 255, 0}},
  };
  for (const auto& c : kCases) {
    texture->SetColorKey(c.low, c.high, 0);
    Load(colors);
    Pixels alphas = TopRow();
    for (uint32_t& pixel : alphas) pixel = AlphaOf(pixel);
    EXPECT_EQ(alphas, c.alphas) << std::hex << c.low;
  }
  EXPECT_TRUE(texture->TestFlag(TextureFlag::HasAlpha));
  texture->ClearColorKey();
  EXPECT_FALSE(texture->TestFlag(TextureFlag::HasAlpha));
}

TEST_F(TextureTest, SoftKeySpreadsWithoutWeakening) {
  texture->CreateImage(16, 16, 32);
  texture->SetValue("fill"_cc, Point3{1, 0, 0});
  const SurfaceDesc surface = *texture->GetSurfaceDesc();
  for (int32_t y = 0; y < 16; ++y) std::fill_n(surface.Row<uint32_t>(y), 8, 0x00FF00);
  texture->SetColorKey(0x550000, 0x55FFFF, 2);

  const Pixels row = TopRow();
  // The last green column must stay fully marked. The marking then fades into the red columns and
  // has reached zero by the far side.
  EXPECT_EQ(AlphaOf(row[7]), 255u);
  EXPECT_GT(AlphaOf(row[8]), AlphaOf(row[9]));
  EXPECT_EQ(row[15], 0xFF0000u);
}

TEST_F(TextureTest, LightTextureRepaintsAHeldImageAndKeepsItsSettings) {
  KLRLightTextureGenerator settings;
  settings.SetClampDiffuse(90);
  texture->CreateImage(256, 256, 32);
  texture->SetImageRect(Rect{0, 0, 8, 8});
  texture->SetDirty(false);

  ASSERT_TRUE(texture->MakeLightTexture(settings));
  EXPECT_TRUE(texture->IsDirty());
  // The rectangle of 8 by 8 set above must give way to the whole image.
  EXPECT_EQ(texture->GetImageRect(), Rect::FromSize(256, 256));
  EXPECT_GE(RedOf(texture->GetSurfaceDesc()->Row<uint32_t>(128)[128]), 90u);

  KLRLightTextureGenerator kept;
  ASSERT_TRUE(texture->ShareLightGenerator(kept));
  EXPECT_EQ(kept.GetClampDiffuse(), 90);
  // A new image no longer comes from the generator, so the texture lets go of it.
  texture->CreateImage(2, 2, 32);
  EXPECT_FALSE(texture->HasLightGenerator());
}

}  // namespace
}  // namespace dioramix
