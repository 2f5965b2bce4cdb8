/*
 * Renders small meshes into a 64 x 64 frame and compares the pixels read back with values that can
 * be worked out by hand. The fixture supplies the device, the projection and the drawing helpers;
 * a test sets modes, textures and states, draws, then samples single pixels or counts a colour.
 * State stays on the device within a test, so the order of calls matters, and several tests draw
 * over an earlier quad without clearing. Those rely on a surface at equal depth replacing the one
 * already there.
 */
#include "test_device.h"

#include <functional>

namespace dioramix::testing {
namespace {

using RasterShading = RasterizerTest;

int Blue(uint32_t pixel) { return static_cast<int>(pixel & 0xFF); }
// No mask is applied, so the result is a plain channel only while the top byte of the pixel is
// zero, as it is in the frame values compared here.
int Red(uint32_t pixel) { return static_cast<int>(pixel >> 16); }

TEST_F(RasterShading, EachModeCombinesColorTexelAndLight) {
  TestImage<> texel = {1, {0x00C86432}};
  TestImage<> light = {1, {0xFFBF7F20}};  // Half way to white, neutral, and a quarter; as grey, 135.
  Bind(TextureStage::Diffuse, texel);
  Bind(TextureStage::Light, light);
  device.SetColor({0.5f, 0.25f, 1});

  // A light value of 127 leaves a colour as it is, less scales it down, and more moves it towards
  // white. In TextureRGB, red 200 covers about half of the 55 left to 255 and gives 228 (E4),
  // green stays at 100 (64), and blue is 50 * 32 / 127, about 13 (0D). LightTexMod first
  // multiplies texel and colour: red 200 * 0.5 = 100, then about half of the remaining 155, gives
  // 178 (B2).
  const std::pair<RenderMode, uint32_t> cases[] = {
      {RenderMode::Gouraud, 0xC04040},     {RenderMode::Intensity, 0x884CFF},
      {RenderMode::Sketch, 0x8040FF},      {RenderMode::Flat, 0x8040FF},
      {RenderMode::Texture, 0xC86432},     {RenderMode::TextureI, 0xCB6E3F},
      {RenderMode::TextureRGB, 0xE4640D},  {RenderMode::Pick, 0},
      {RenderMode::Light, 0xC04040},       {RenderMode::LightTexture, 0xE4640D},
      {RenderMode::LightTexMod, 0xB2190D}, {RenderMode::Default, 0xE4640D},
  };
  for (const auto& [mode, expected] : cases) {
    Clear();
    device.SetRenderMode(mode);
    Draw(Quad());
    EXPECT_EQ(Count(expected), kSize * kSize) << "mode " << static_cast<int>(mode) << ": " << std::hex << Pixel(9, 9);
  }

  // The mode is still Default from the last case. Without texture coordinates the texel drops out
  // and the lit colour remains, the same value as for Gouraud.
  TestMesh bare = Quad();
  bare.texCoords.clear();
  Draw(bare);
  EXPECT_EQ(Pixel(9, 9), 0xC04040u);
}

TEST_F(RasterShading, WireAndPointDrawOnlyTheOutlineOfFacesKept) {
  const TestMesh mesh = Quad({10.5f, 10.5f, 30.5f, 30.5f});
  device.SetRenderMode(RenderMode::Point);
  Draw(mesh);
  EXPECT_EQ(Count(kWhite), 4);
  device.SetRenderMode(RenderMode::Wire);
  Draw(mesh);
  // The outline is a ring of 21 x 21 pixels, hence 80. The diagonal shared by the two triangles
  // has 21 more, two of which are corners already counted. The points drawn before lie on those
  // corners and add nothing.
  EXPECT_EQ(Count(kWhite), 4 * 20 + 19);
  Clear();
  device.SetCullSide(false);
  Draw(mesh);
  EXPECT_EQ(CountDrawn(), 0);
}

TEST_F(RasterShading, TheLightMapIsSeenAsASphereWhateverTheNormalsSign) {
  // One neutral channel per quadrant, so that a white surface shows at full strength which
  // quadrant was looked up: 0x7F becomes 0xFF.
  TestImage<> quadrants = {2, {0x7F0000, 0x007F00, 0x00007F, 0x7F7F7F}};
  Bind(TextureStage::Light, quadrants);
  device.SetRenderMode(RenderMode::Light);
  const auto corners = [&] { return std::vector{Pixel(24, 24), Pixel(40, 24), Pixel(24, 40), Pixel(40, 40)}; };
  const std::vector<uint32_t> outside = {0xFF0000, 0x00FF00, 0x0000FF, kWhite};

  TestMesh sphere = TestMesh::Sphere(12);
  const auto draw = [&](Point3 scale) {
    Clear();
    Draw(sphere, Placed(scale, {0, 0, 4}));
    return corners();
  };
  EXPECT_EQ(draw({1, 1, 1}), outside);
  EXPECT_EQ(draw({-1, 1, 1}), outside) << "mirrored";
  // Tests direction and length at once: the normals now point inwards and are three units long,
  // yet the picture must stay the same.
  for (Point3& normal : sphere.normals) normal = normal * -3;
  EXPECT_EQ(draw({1, 1, 1}), outside) << "inward normals";
  device.SetCullSide(false);
  // With the near half culled, the far half shows its hollow side. Its slopes run the other way on
  // both axes, so the four samples come in reverse order.
  EXPECT_EQ(draw({1, 1, 1}), std::vector(outside.rbegin(), outside.rend())) << "from inside, a bowl";
  device.SetCullSide(true);
  sphere.normals.clear();
  EXPECT_EQ(draw({1, 1, 1}), outside) << "face normals";
}

TEST_F(RasterShading, NormalsFollowAStretchedSurface) {
  TestImage<> ramp = {128, {}};
  for (uint32_t x = 0; x < 128; ++x) ramp.pixels.push_back(x);
  Bind(TextureStage::Light, ramp);
  device.SetRenderMode(RenderMode::Light);

  // The slope z = x, stretched to z = x / 2, has the normal (1, 0, -2) / sqrt(5).
  TestMesh slope = TestMesh::Sheet(1, 1, [](float u, float v) { return Point3{u - 0.5f, 0.5f - v, u - 0.5f}; });
  // Four normals, one for each corner of the sheet, then none, which leaves the device to derive
  // the normal from the face. Both must agree.
  for (const size_t normals : {4, 0}) {
    // Normal to the slope before stretching. Scaling x by 2 has to halve the normal's x, giving
    // (1, 0, -2). If it were scaled as a position is, it would become (2, 0, -1) and the expected
    // blue would be near 242 instead of 185.
    slope.normals.assign(normals, {1, 0, -1});
    Clear();
    Draw(slope, Placed({2, 1, 1}, {0, 0, 3}));
    EXPECT_NEAR(Blue(Pixel(32, 32)), 255 * (1 + 1 / std::sqrt(5.0)) / 2, 2) << normals;
  }
}

TEST_F(RasterShading, TexturesArePerspectiveCorrectEvenWhenClipped) {
  TestImage<> ramp = {1, {}};
  for (uint32_t y = 0; y < 256; ++y) ramp.pixels.push_back(y);
  Bind(TextureStage::Diffuse, ramp);
  device.SetRenderMode(RenderMode::Texture);
  // A floor one unit below the eye that runs from z = 12 to z = -4, so part of it lies behind the
  // viewer and must be cut off before the division by z.
  Draw(TestMesh::Sheet(1, 1, [](float u, float v) { return Point3{20 * u - 10, -1, 12 - 16 * v}; }));
  for (int32_t y = 38; y < kSize; ++y) {
    const double z = kSize / (y + 0.5 - kSize / 2);
    // Row y sees the floor at z = 64 / (y + 0.5 - 32). For row 38 that is 9.85, so v = (12 - 9.85)
    // / 16 = 0.135, or 34.5 on the ramp. Adding 0.5 compares with the middle of the texel.
    EXPECT_NEAR(Blue(Pixel(32, y)) + 0.5, 256 * (12 - z) / 16, 0.51) << y;
  }
}

TEST_F(RasterShading, TexturesRepeatAndFilterAcrossTheSeam) {
  TestImage<> image = {2, {0, 200, 40, 80}};
  Bind(TextureStage::Diffuse, image);
  device.SetRenderMode(RenderMode::Texture);
  device.SetTextureScale(2, -1);
  device.SetTextureOffset(0.5f, 0);
  Draw(Quad());
  // Pixel (8, 8) has u = v = 0.133. Scale and offset turn this into u = 0.766 and v = -0.133,
  // which wraps to 0.867: right column, lower row, 80.
  EXPECT_EQ((std::vector{Pixel(8, 8), Pixel(24, 8), Pixel(40, 56), Pixel(56, 56)}),
            (std::vector<uint32_t>{80, 40, 200, 0}));

  device.SetState(RasterState::Effects, 1);
  device.SetTextureScale(0, 0);
  // With a scale of zero the offset alone picks the sample for the whole quad. (0, 0) is the
  // corner where all four texels meet, and their mean is 80. At u = -0.125 the sample lies across
  // the left seam: three quarters of 200 and one quarter of 0 make 150. At v = 1.125 a quarter of
  // 40 makes 10.
  const std::pair<Point2, uint32_t> cases[] = {{{0, 0}, 80}, {{-0.125f, 0.25f}, 150}, {{0.25f, 1.125f}, 10}};
  for (const auto& [uv, expected] : cases) {
    device.SetTextureOffset(uv.x, uv.y);
    Draw(Quad());
    EXPECT_EQ(Pixel(5, 5), expected) << uv.x << " " << uv.y;
  }
}

TEST_F(RasterShading, MipLevelsFollowTheFootprint) {
  TestImage<> stripes = {64, {}};
  // Stripes two texels wide. Halving once still leaves pure 0 and 200; halving twice mixes them to
  // 100. Grey therefore shows that level 2 or a smaller one was used.
  for (uint32_t i = 0; i < 64 * 64; ++i) stripes.pixels.push_back(i & 2 ? 200 : 0);
  Bind(TextureStage::Diffuse, stripes, TextureHint::Mipmapped);
  device.SetRenderMode(RenderMode::Texture);
  const auto grayPixels = [&](Point2 scale, float bias) {
    device.SetTextureScale(scale.x, scale.y);
    device.SetStateFloat(RasterFloatState::MipBias, bias);
    Draw(Quad());
    return Count(100);
  };
  EXPECT_EQ(grayPixels({1, 1}, 1), 0);
  EXPECT_EQ(grayPixels({2, 2}, 1), 0);
  EXPECT_EQ(grayPixels({4, 1}, 1), kSize * kSize);
  EXPECT_EQ(grayPixels({1, 4}, 1), kSize * kSize);
  // A footprint far larger than the image has to end at the last level, which is grey too.
  EXPECT_EQ(grayPixels({1e6f, 1}, 1), kSize * kSize);
  // The bias works as a factor on the footprint: 1 is neutral, and 4 at one texel per pixel acts
  // like a scale of 4.
  EXPECT_EQ(grayPixels({1, 1}, 4), kSize * kSize);
  device.SetNoMipmaps(true);
  EXPECT_EQ(grayPixels({5, 5}, 4), 0);
}

TEST_F(RasterShading, AlphaAndMasksAreCoverage) {
  device.SetRenderMode(RenderMode::Texture);
  device.SetState(RasterState::ShadowColor, 0x0000FF);
  const auto draw = [&](uint32_t useAlpha, uint32_t inverted) {
    Clear();
    device.SetState(RasterState::DiffuseAlpha, useAlpha);
    device.SetState(RasterState::InvertAlpha, inverted);
    Draw(Quad());
    return std::vector{Blue(Pixel(8, 8)), Blue(Pixel(56, 8))};
  };
  TestImage<uint8_t> mask = {2, {38, 255}};
  Bind(TextureStage::Diffuse, mask);
  EXPECT_EQ(draw(0, 0), (std::vector{38, 255}));
  EXPECT_EQ(draw(0, 1), (std::vector{217, 0}));
  // The colour of a mask comes from ShadowColor. Neither the white of the device nor the mask's
  // own values reach the red channel.
  EXPECT_EQ(Red(Pixel(8, 8)), 0);

  TestImage<> image = {2, {0x400000FF, 0xFF0000FF}};
  Bind(TextureStage::Diffuse, image);
  // For an image with colour, InvertAlpha has no effect until DiffuseAlpha is on.
  EXPECT_EQ(draw(0, 1), (std::vector{255, 255}));
  device.SetOpacity(0.5f);
  EXPECT_EQ(draw(1, 0), (std::vector{32, 128}));
  // Inversion comes before opacity: (255 - 64) / 2 rounds to 96, and a texel that was opaque now
  // leaves nothing.
  EXPECT_EQ(draw(1, 1), (std::vector{96, 0}));

  device.SetRenderMode(RenderMode::Flat);
  // Relies on the last draw above: the left half, though only partly covered, wrote its depth,
  // while the right half with no coverage did not.
  Draw(Quad({0, 0, kSize, kSize}, 2));
  EXPECT_EQ(Count(0x808080), kSize * kSize / 2) << "only the hole lets a farther surface through";
}

TEST_F(RasterShading, BumpsTiltTheNormalAwayFromTheRise) {
  TestImage<> light = {3, {10, 60, 127}};
  TestImage<> ridge = {4, {0, 0x808080, 0xFFFFFF, 0x808080}};
  Bind(TextureStage::Light, light);
  Bind(TextureStage::Bump, ridge);
  device.SetRenderMode(RenderMode::LightTexture);
  const auto draw = [&](float strength) {
    device.SetStateFloat(RasterFloatState::BumpStrength, strength);
    Draw(Quad());
    return std::vector{Blue(Pixel(24, 8)), Blue(Pixel(40, 8)), Blue(Pixel(56, 8))};
  };
  // Texel 1 lies between 0 and 255, a rise to the right, so its normal leans left and finds 10,
  // shown as 20. Texel 2 has equal neighbours and stays level. Texel 3 falls towards texel 0, its
  // neighbour across the seam, and leans right.
  EXPECT_EQ(draw(1), (std::vector{20, 120, 255}));
  EXPECT_EQ(draw(0), (std::vector{120, 120, 120}));
}

TEST_F(RasterShading, ChangedPixelsAreNoticedAndStagesEndWithTheScene) {
  device.SetRenderMode(RenderMode::Texture);
  TestImage<> image = {1, {1}};
  const auto drawn = [&] {
    Draw(Quad());
    return Pixel(9, 9);
  };
  device.BeginScene();
  Bind(TextureStage::Diffuse, image, {});
  EXPECT_EQ(drawn(), 1u);
  image.pixels[0] = 2;
  Bind(TextureStage::Diffuse, image, TextureHint::Changed);
  // An inner scene that ends must leave the stages alone; only the end of the outermost one
  // unbinds them.
  device.BeginScene();
  device.EndScene();
  EXPECT_EQ(drawn(), 2u);
  device.EndScene();
  EXPECT_EQ(drawn(), kWhite);

  image.pixels[0] = 3;
  Bind(TextureStage::Diffuse, image, {});
  EXPECT_EQ(drawn(), 3u) << "a change between scenes needs no hint";
}

// Draws that follow one another without a change of state share their shading; each change reaches the next draw
// as it would a first one.
TEST_F(RasterShading, EveryChangeReachesTheNextDraw) {
  TestImage<> checks = {2, {0xFF102030, 0x00405060, 0x80708090, 0xFFA0B0C0}};
  TestImage<> other = {1, {0xFF0000FF}};
  TestImage<> light = {1, {0xFF808080}};
  const auto setUp = [&] {
    device.ResetState();
    device.SetRenderMode(RenderMode::LightTexMod);
    device.SetColor({0.5f, 0.25f, 1});
    Bind(TextureStage::Diffuse, checks, {});
    Bind(TextureStage::Light, light, {});
  };
  const auto drawn = [&] {
    Clear();
    Draw(Quad());
    return Pixels();
  };
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"mode", [&] { device.SetRenderMode(RenderMode::Gouraud); }},
      {"colour",
       [&] {
         device.SetColor({1, 0.5f, 0});
       }},
      {"opacity", [&] { device.SetOpacity(0.5f); }},
      {"texture", [&] { Bind(TextureStage::Diffuse, other, {}); }},
      {"no texture", [&] { device.SetTexture(nullptr, {}, TextureStage::Diffuse); }},
      {"light", [&] { Bind(TextureStage::Light, other, {}); }},
      {"texture scale", [&] { device.SetTextureScale(3, 1); }},
      {"texture offset", [&] { device.SetTextureOffset(0.5f, 0); }},
      {"filtering", [&] { device.SetState(RasterState::Effects, 1); }},
      {"texel alpha", [&] { device.SetState(RasterState::DiffuseAlpha, 1); }},
  };
  for (const auto& [name, change] : changes) {
    setUp();
    // This draw matters twice: it leaves shading behind that the change must replace, and it
    // proves below that the change can be seen at all.
    const std::vector<uint32_t> before = drawn();
    change();
    const std::vector<uint32_t> after = drawn();
    // Starts over so that the changed state is drawn first, with no earlier draw in the same
    // state. That picture is the reference.
    setUp();
    change();
    EXPECT_EQ(after, drawn()) << name;
    EXPECT_NE(after, before) << name << " changes nothing here";
  }
}

TEST_F(RasterShading, TheFrameAsATextureIsASnapshot) {
  Draw(Quad({0, 0, 16, kSize}));
  device.SetRenderMode(RenderMode::Texture);
  device.SetTextureScale(-1, 1);
  for (const int32_t whiteColumn : {56, 8}) {
    // The target is also the source. Mirroring would go wrong if the draw read pixels it had
    // already replaced: columns 0 to 15 turn black before columns 48 to 63 look them up. Two
    // passes bring the white band from left to right and back.
    device.SetTexture(device.GetSurfaceDesc(), {}, TextureStage::Diffuse);
    Draw(Quad());
    EXPECT_EQ(Count(kWhite), 16 * kSize);
    EXPECT_EQ(Pixel(whiteColumn, 30), kWhite);
  }
}

TEST_F(RasterShading, EdgesAreSmoothedAndFavoredByTheirBias) {
  device.SetColor({});
  Draw(Quad({0, 0, kSize, kSize}, 1));
  device.SetColor({1, 1, 1});
  device.SetFillMode(false);
  // Slightly behind the black surface at depth 1, so it stays hidden until the bias favours it.
  // Black pixels do not count as drawn.
  const TestMesh line = {{Behind(10, 20.25f, 1.008f), Behind(30, 20.25f, 1.008f)}, {0, 1}};
  Load(line);
  device.DrawEdgeIndices(line.indices);
  EXPECT_EQ(CountDrawn(), 0);

  device.SetEdgeBias(2);
  device.SetAntiAlias(true);
  device.DrawEdgeIndices(line.indices);
  EXPECT_EQ(CountDrawn(), 40);
  // A line one pixel wide around y = 20.25 reaches from 19.75 to 20.75: a quarter of row 19 and
  // three quarters of row 20.
  EXPECT_EQ(Pixel(10, 19), 0x404040u);
  EXPECT_EQ(Pixel(29, 20), 0xBFBFBFu);

  Clear();
  device.SetAntiAlias(false);
  device.DrawEdgeIndices(line.indices);
  EXPECT_EQ(Count(kWhite), 20);
}

// The second line lies too far behind the surface to pass its test, but not behind the depth that the first one,
// favoured, writes in the same draw.
TEST_F(RasterShading, AFavoredLineThatWritesDepthLetsTheNextOneThrough) {
  device.SetColor({});
  Draw(Quad({0, 0, kSize, kSize}, 1));
  device.SetColor({1, 1, 1});
  device.SetOpacity(0.5f);
  device.SetEdgeBias(2);
  const TestMesh lines = {
      {Behind(10, 20.5f, 1.008f), Behind(30, 20.5f, 1.008f), Behind(10, 20.5f, 1.016f), Behind(30, 20.5f, 1.016f)},
      {0, 1, 2, 3}};
  Load(lines);
  device.DrawEdgeIndices(lines.indices);
  EXPECT_EQ(CountDrawn(), 20);
  // Half of white over black is 0x80, and half of white over that is 0xC0.
  EXPECT_EQ(Pixel(20, 20), 0xC0C0C0u) << "blended twice";
}

TEST_F(RasterShading, EdgesMatchTheSurfaceThatTheyLieOn) {
  TestImage<> gradient = {16, {}};
  // Red grows by 8 per column and blue by 8 per row. Both end at 0xF8, so neither carries into the
  // next channel.
  for (uint32_t i = 0; i < 256; ++i) gradient.pixels.push_back(0x808080 + (i % 16) * 0x080000 + i / 16 * 8);
  Bind(TextureStage::Diffuse, gradient);
  device.SetState(RasterState::Effects, 1);
  TestMesh mesh =
      TestMesh::Sheet(1, 1, [](float u, float v) { return Behind(0.5f + 63 * u, 0.5f + 63 * v, 1 + 2 * u); });
  mesh.normals = {{-1, 0, 0.3f}, {-1, 0.3f, 0.2f}, {-1, -0.3f, 0.4f}, {-1, 0, 0.1f}};  // They point inwards.

  for (const RenderMode mode : {RenderMode::TextureRGB, RenderMode::LightTexMod}) {
    device.SetRenderMode(mode);
    Clear();
    Draw(mesh);
    const uint32_t surface = Pixel(40, 23);
    Clear();
    // The diagonal of the sheet, drawn alone with the vertices that Draw left loaded. Pixel (40,
    // 23) lies on it, since 40.5 + 23.5 = 64.
    device.DrawEdgeIndices(std::vector<uint32_t>{1, 2});
    EXPECT_NEAR(Red(Pixel(40, 23)), Red(surface), 2);
    EXPECT_NEAR(Blue(Pixel(40, 23)), Blue(surface), 2);
  }
}

TEST_F(RasterShading, FlatLinesIgnoreDepthAndAreCutToTheClip) {
  device.SetColor({});
  Draw(Quad({0, 0, kSize, kSize}, 0.1f));
  device.SetClipRect({0, 8, kSize, 24});
  // The ends lie far outside the frame; what is left is the 16 rows from 8 to 23, blended at 128 /
  // 255 in spite of the nearer surface.
  device.DrawLine2D(5.5f, 1e9f, 5.5f, -1e9f, 0xFF00FF, 128);
  EXPECT_EQ(Count(0x800080), 16);
  EXPECT_EQ(CountDrawn(), 16);
}

}  // namespace
}  // namespace dioramix::testing
