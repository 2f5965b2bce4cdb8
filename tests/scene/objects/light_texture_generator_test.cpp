/*
 * Renders a lit sphere into a small 32-bit picture in memory and compares single pixels with
 * values worked out by hand. The fixture's generator starts with a set of lights, so tests that
 * need exact colors clear them and add their own. Color reduction and the warping of the
 * environment are also called directly on prepared pixels, without a render before them.
 */
#include "scene/objects/light_texture_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>

#include "imaging/pixel_math.h"
#include "scene/objects/color_quantizer.h"

namespace dioramix {
namespace {

// The surface points into `pixels`, so the vector must keep its size and a Picture must not be
// copied: the copy's surface would still refer to the first one's pixels.
struct Picture {
  explicit Picture(uint32_t color = 0, int32_t side = 256) : pixels(side * side, color) {
    surface.Init(pixels.data(), side * 4, side, side, 32);
  }
  uint32_t& At(int32_t x, int32_t y) { return surface.Row<uint32_t>(y)[x]; }

  std::vector<uint32_t> pixels;
  SurfaceDesc surface;
};

class LightTextureTest : public testing::Test {
 protected:
  LightTextureTest() { generator.SetSize(KLRLightTextureGenerator::kTextureSphereSize); }
  void Render() { generator.Render(picture.surface, 128, 128); }

  KLRLightTextureGenerator generator;
  Picture picture;
};

TEST(LightTextureLightTest, DirectionLiesOnADiscAndZOnlyChoosesTheSide) {
  KLRLightTextureLight light;
  light.SetDirection({0, 0, -0.01f});
  // Components are stored with 1024 standing for 1. The tiny z merely selects the far side, and
  // the vector gets its full length from x and y being 0.
  EXPECT_EQ(light.GetDirZ(), -1024);
  light.SetDirection({0.5f, 0, 50});
  // 1024 * sqrt(0.5) is about 724, so 0.5 on the disc means 45 degrees. The z of 50 adds nothing
  // beyond its sign.
  EXPECT_EQ(light.GetDirX(), 724);
  EXPECT_EQ(light.GetDirZ(), 724);
}

TEST(LightTextureLightTest, SpecularTableFollowsTheCoefficients) {
  KLRLightTextureLight light;
  light.SetCoefficients(1, 0.125f);
  EXPECT_EQ(light.GetSpecularTable()[0], 0);
  EXPECT_EQ(light.GetSpecularTable()[1], 127);
  light.SetCoefficients(0, 0.5f);
  // Half of the top index gives 14 rather than about 127, so the curve falls off much faster than
  // a straight line.
  EXPECT_EQ(light.GetSpecularTable()[1024], 14);
  EXPECT_EQ(light.GetSpecularTable()[2048], 255);
}

TEST_F(LightTextureTest, DiffuseLightIsClampedAndHighlightsStopAt248) {
  generator.ClearLights();
  KLRLightTextureLight& light = generator.GetLights().emplace_back();
  light.SetColor(200, 0, 0);
  light.SetDirection({0, 0, 1});
  Render();
  // The light faces the viewer and hits the center in full, but its red of 200 is cut to 127, or
  // 0x7F.
  EXPECT_EQ(picture.At(128, 128), 0xFF7F0000);

  light.SetCoefficients(0, 0.125f);
  Render();
  // The highlight adds 127 to each channel: green and blue rise from 0 to 127, while red would
  // reach 254 and stops at 248, or 0xF8.
  EXPECT_EQ(picture.At(128, 128), 0xFFF87F7F);
}

TEST_F(LightTextureTest, PositiveXAndYLightTheUpperLeftAndTheFarSideGetsAnEighth) {
  generator.ClearLights();
  generator.AddLight(0xFF8000, {0.7071f, 0.7071f, 1}, 0, 0);
  EXPECT_EQ(generator.GetLights()[0].GetColorRGB(), PackRgb(126, 63, 0));
  Render();
  // The light's red is 126, and the surface at this pixel is turned 45 degrees from it: 126 *
  // 0.7071 is about 89. The opposite pixel gets an eighth of that, about 11.
  EXPECT_NEAR(RedOf(picture.At(64, 64)), 89, 1);
  EXPECT_NEAR(RedOf(picture.At(192, 192)), 11, 1);
  EXPECT_EQ(RedOf(picture.At(192, 64)), 0u);
}

TEST_F(LightTextureTest, ReducingTheDiffuseColorsLeavesHighlightsAlone) {
  Render();
  const std::vector<uint32_t> smooth = picture.pixels;
  generator.SetDiffuseColorCount(4);
  Render();

  std::set<uint32_t> darkColors;
  for (size_t i = 0; i < smooth.size(); ++i) {
    // Given a braced list, std::minmax returns a pair of values. With two plain arguments it would
    // return references to temporaries.
    const auto [low, high] = std::minmax({RedOf(smooth[i]), GreenOf(smooth[i]), BlueOf(smooth[i])});
    // A pixel counts as a highlight when its darkest and brightest channels average more than half
    // of 255. The others are reduced and lose their alpha.
    if (low + high > 255) {
      ASSERT_EQ(picture.pixels[i], smooth[i]);
    } else {
      ASSERT_EQ(AlphaOf(picture.pixels[i]), 0u);
      darkColors.insert(picture.pixels[i]);
    }
  }
  EXPECT_EQ(darkColors.size(), 4u);
}

TEST(ColorQuantizerTest, SplitsTheWidestClusterFirstAndAverages) {
  const std::vector<uint32_t> colors{0xFF000000, 0xFF001000, 0xFFF00000, 0xFFF00080};
  const auto reduced = [&](int32_t count) {
    std::vector<uint32_t> pixels = colors;
    ReduceColors(pixels, count);
    return pixels;
  };
  EXPECT_EQ(reduced(0), colors);
  // The first split is along red, the widest range. Averaging 0x00 and 0x10 in green gives 0x08,
  // and 0x00 and 0x80 in blue gives 0x40. The next split takes the blue range of 0x80 before the
  // green one of 0x10.
  EXPECT_EQ(reduced(2), (std::vector<uint32_t>{0x000800, 0x000800, 0xF00040, 0xF00040}));
  EXPECT_EQ(reduced(3), (std::vector<uint32_t>{0x000800, 0x000800, 0xF00000, 0xF00080}));
  // Asking for more colors than there are keeps them apart but still clears the alpha, unlike a
  // count of 0, which changes nothing.
  EXPECT_EQ(reduced(100), (std::vector<uint32_t>{0x000000, 0x001000, 0xF00000, 0xF00080}));
}

TEST_F(LightTextureTest, ForceLowBlackClearsTheCornersAndEachChannelsDarkestValue) {
  Picture flat(0xFF405060);
  flat.At(128, 128) = 0xFF415061;
  flat.At(2, 2) = 0xFFFFFFFF;
  generator.Quantize(flat.surface, 128, 128, true);
  // Green 0x50 is the darkest green in the sphere and becomes 0, while red 0x41 and blue 0x61 lie
  // one above their darkest values and stay.
  EXPECT_EQ(flat.At(128, 128), 0x410061u);
  EXPECT_EQ(flat.At(100, 128), 0u);
  EXPECT_EQ(flat.At(2, 2), 0u);
}

TEST_F(LightTextureTest, EnvironmentOfAnySizeIsScreenedOverTheSphere) {
  generator.ClearLights();
  generator.AddLight(0xFF0000, {0, 0, 1}, 0, 0);
  const Picture environment(0x11808000, 8);
  generator.SetEnvironmentImage(&environment.surface);
  generator.SetEnvironmentWarp(1);
  Render();
  // Screening 0x80 over a red of about 127 gives 255 - 127 * 128 / 255, about 191 or 0xBF. Green
  // meets 0 and stays 0x80, and the alpha is the environment's.
  EXPECT_EQ(picture.At(128, 128), 0x11BF8000u);
}

TEST_F(LightTextureTest, WarpMagnifiesTheCenterOfTheEnvironment) {
  Picture ramp;
  for (int32_t y = 0; y < 256; ++y) {
    // Red holds x and green holds y, so a warped pixel tells which source position it was read
    // from.
    for (int32_t x = 0; x < 256; ++x) ramp.At(x, y) = PackRgb(x, y, 0);
  }
  KLRLightTextureGenerator::WarpEnvironment(picture.surface, ramp.surface, 0.75f);
  EXPECT_EQ(picture.At(127, 127), PackRgb(127, 127, 0));
  // At the center a strength of 0.75 leaves a quarter of the distance: 20 pixels out reads 5
  // pixels out. The corner, outside the sphere, is copied unchanged.
  EXPECT_NEAR(RedOf(picture.At(127 + 20, 127)), 127 + 5, 1);
  EXPECT_NEAR(GreenOf(picture.At(127, 127 - 20)), 127 - 5, 1);
  EXPECT_EQ(picture.At(5, 5), ramp.At(5, 5));
}

TEST_F(LightTextureTest, CopySettingsCanLeaveOutLightsThatAddNothing) {
  generator.AddLight(0, {0, 0, 1}, 0.5f, 0);
  generator.AddLight(0, {0, 0, 1}, 0.5f, 0.1f);
  KLRLightTextureGenerator copy;
  copy.CopySettings(generator, /*activeOnly=*/true);
  // The first added light is black with a last argument of 0 and is left out; the second one
  // counts, next to the five that the generator starts with.
  EXPECT_EQ(copy.GetLights().size(), 6u);
  EXPECT_EQ(copy.GetSize(), 258);
}

TEST_F(LightTextureTest, ExtremeSettingsStayInRange) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  for (int32_t clamp : {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
    generator.SetClampDiffuse(clamp);
    generator.AddLight(0xFFFFFF, {0, 0, 1}, kInfinity, -kInfinity);
    generator.AddLight(0xFFFFFF, {kInfinity, 1e30f, 0}, 40, 1e30f);
    generator.SetBlur(kInfinity);
    Render();
    for (uint32_t pixel : picture.pixels) ASSERT_TRUE(AlphaOf(pixel) == 255 && RedOf(pixel) <= 248);
  }
}

}  // namespace
}  // namespace dioramix
