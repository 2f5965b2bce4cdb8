/*
 * Draws small meshes into a black frame and checks which pixels the rasterizer covers, which it
 * skips and which draw wins, by counting pixels of an exact colour or comparing whole pictures.
 * The first tests load or draw a mesh and read pixels or face flags back. Those after them share a
 * fixture whose Paint gives one repeatable picture, drawn again under other instruction sets or a
 * clip and compared. The last test calls the triangle culler on its own, with no device. Random
 * input comes from fixed seeds, so a failure repeats.
 */
#include <hwy/targets.h>

#include <limits>
#include <random>

#include "outside/rasterizer/triangle_cull.h"
#include "test_device.h"

namespace dioramix::testing {
namespace {

using RasterCoverage = RasterizerTest;

// White drawn once at opacity 0.5 over black: 0.5 * 255 = 127.5, stored as 0x80. A missed pixel
// stays black and one drawn twice comes out lighter, so counting this value catches gaps and
// overlaps alike.
constexpr uint32_t kHalfWhite = 0x808080;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

TEST_F(RasterCoverage, CentersOnTopAndLeftEdgesAreInside) {
  for (const int32_t side : {3, 30}) {
    Clear();
    // With side 3 the edges lie at 2.5 and 5.5, both on pixel centres. Centres 2.5, 3.5 and 4.5
    // are inside and 5.5 is not, which leaves 3 * 3 pixels.
    const float end = 2.5f + static_cast<float>(side);
    Draw(Quad({2.5f, 2.5f, end, end}));
    EXPECT_EQ(Count(kWhite), side * side);
    EXPECT_EQ(Pixel(2, 2), kWhite);
    EXPECT_EQ(Pixel(1 + side, 1 + side), kWhite);
  }
}

TEST_F(RasterCoverage, TranslucentMeshesTouchEachPixelOnce) {
  device.SetOpacity(0.5f);
  device.SetZBuffer(false);
  std::mt19937 random(1);
  // Sub-pixel, small, mixed and large triangles; with no shake, every edge runs through pixel centres.
  for (const uint32_t cells : {200, 36, 10, 9, 3}) {
    for (const float shake : {0.0f, 0.2f}) {
      std::uniform_real_distribution<float> offset(-shake, shake);
      const float cell = 72.0f / static_cast<float>(cells);
      // With 3 cells the shake reaches 0.2 * 24 = 4.8 pixels, more than the overhang of 3.5, so
      // the outer vertices stay put to keep the frame covered. Inner ones move by a fifth of a
      // cell at most, too little to fold a triangle over.
      const auto place = [&](float t) { return 72 * t - 3.5f + (t > 0 && t < 1 ? cell * offset(random) : 0); };
      Clear();
      Draw(TestMesh::Sheet(cells, cells, [&](float u, float v) { return Behind(place(u), place(v), 1 + u); }));
      EXPECT_EQ(Count(kHalfWhite), kSize * kSize) << cells << " cells, shaken by " << shake;
    }
  }
}

TEST_F(RasterCoverage, ClippedMeshesStayWatertight) {
  device.SetOpacity(0.5f);
  device.SetZBuffer(false);
  for (const uint32_t cells : {1, 7, 60}) {
    for (const float reach : {300.0f, 1e6f}) {
      // A floor that runs from behind the eye to the horizon.
      Clear();
      Draw(TestMesh::Sheet(cells, cells, [&](float u, float v) {
        return Point3{(2 * u - 1) * reach, -1, (1 - 2 * v) * reach};
      }));
      // The floor fills just the half below the horizon. Equal totals here and in CountDrawn mean
      // that no seam made by clipping was blended twice.
      EXPECT_EQ(Count(kHalfWhite), kSize * kSize / 2) << cells << " cells to " << reach;
      EXPECT_EQ(CountDrawn(), kSize * kSize / 2);
      EXPECT_EQ(Pixel(0, kSize - 1), kHalfWhite);
    }
  }
}

TEST_F(RasterCoverage, TheNearPlaneCutsGeometry) {
  Draw(Quad({0, 0, kSize, kSize}, 0.009f));
  EXPECT_EQ(CountDrawn(), 0);
  // Reaches the plane at the middle of the frame.
  Draw(TestMesh::Sheet(1, 1, [](float u, float v) { return Point3{(2 * u - 1) * 0.1f, 1 - 2 * v, 0.02f * u}; }));
  // Depth 0.02 * u passes the near plane at 0.01 where u = 0.5 and x = 0, so the cut runs down the
  // middle and the right half remains.
  EXPECT_EQ(CountDrawn(), kSize * kSize / 2);
  EXPECT_EQ(Pixel(kSize / 2, 0), kWhite);
}

TEST_F(RasterCoverage, BadPrimitivesAreSkipped) {
  device.SetRenderMode(RenderMode::Light);
  TestMesh mesh = Quad();
  mesh.normals.assign(1, {0, 0, -1});
  // Corners 4 to 6 hold a NaN or an infinity. Index 7 is then the first past the end, and
  // 0xFFFFFFFF would wrap to 0 if one were added to it.
  mesh.positions.insert(mesh.positions.end(), {{kNaN, 0, 1}, {0, kInfinity, 1}, {0, 0, kInfinity}});
  Load(mesh);
  const std::vector<uint32_t> zeros(6);
  for (const uint32_t bad : {4u, 5u, 6u, 7u, 0xFFFFFFFFu}) {
    device.DrawTriangles(std::vector<uint32_t>{0, 1, bad, bad, 1, 2}, zeros, {});
    device.DrawEdges(std::vector<uint32_t>{0, bad}, zeros, {});
  }
  // Only one normal is loaded, so normal indices 1 and 9 are out of range. Each triangle has one
  // of them, which is enough to drop it.
  device.DrawTriangles(mesh.indices, std::vector<uint32_t>{0, 0, 1, 0, 9, 0}, {});
  device.DrawEdges(std::vector<uint32_t>{0, 1}, std::vector<uint32_t>{0, 9}, {});
  EXPECT_EQ(CountDrawn(), 0);

  // The triangle with corner 7 is dropped, 1, 3, 2 is drawn, and the lone 0 at the end makes no
  // triangle.
  device.DrawTriangles(std::vector<uint32_t>{0, 1, 7, 1, 3, 2, 0}, std::vector<uint32_t>(7), {});
  EXPECT_NEAR(CountDrawn(), kSize * kSize / 2, kSize);
}

TEST_F(RasterCoverage, QuadsAreFilledWholeOrNotAtAll) {
  const TestMesh mesh = Quad({8, 8, 24, 40});
  Load(mesh);
  // Corner 4 does not exist. The half of the quad that does without it must not be drawn alone.
  device.DrawSegments(std::vector<uint32_t>{0, 1, 3, 4});
  EXPECT_EQ(CountDrawn(), 0);
  device.DrawSegments(std::vector<uint32_t>{0, 1, 3, 2});
  EXPECT_EQ(CountDrawn(), 16 * 32);
}

TEST_F(RasterCoverage, TheCullSideBelongsToTheObject) {
  const TestMesh mesh = Quad();
  for (const bool front : {true, false}) {
    // A scale of -1 reverses the winding on the screen, yet the same side of the object shows, so
    // the result depends on `front` alone.
    for (const float mirror : {1.0f, -1.0f}) {
      Clear();
      device.SetCullSide(front);
      Draw(mesh, Placed({mirror, 1, 1}, {}));
      EXPECT_EQ(CountDrawn(), front ? kSize * kSize : 0);
      EXPECT_EQ(device.GetFaceFlags().FacesAway(0), !front);
    }
  }
}

TEST_F(RasterCoverage, FaceFlagsLandAtTheFaceBase) {
  TestMesh mesh = TestMesh::Sheet(40, 40, [](float u, float v) { return Point3{u * 200, -1, 50 - 50.5f * v}; });
  const size_t faces = mesh.indices.size() / 3;
  for (size_t face = 0; face < faces; face += 3) std::swap(mesh.indices[3 * face], mesh.indices[3 * face + 1]);

  Load(mesh);
  const std::span<const uint32_t> indices = mesh.indices;
  device.SetFaceBase(13);
  device.ClassifyFaces(indices.subspan(3 * 13));
  EXPECT_EQ(CountDrawn(), 0);
  // Face 1 was not turned round, but it is not classified yet, and such a face reads as facing
  // away. So does one past the end, and any face after a new Load.
  EXPECT_TRUE(device.GetFaceFlags().FacesAway(1));
  device.SetFaceBase(0);
  device.DrawTriangles(indices.first(3 * 13), {}, {});

  // The last row of faces crosses the near plane.
  for (size_t face = 0; face < faces; ++face) ASSERT_EQ(device.GetFaceFlags().FacesAway(face), face % 3 == 0) << face;
  EXPECT_TRUE(device.GetFaceFlags().FacesAway(faces));
  Load(mesh);
  EXPECT_TRUE(device.GetFaceFlags().FacesAway(1));
}

TEST_F(RasterCoverage, DepthDecidesUnlessSwitchedOff) {
  // Nothing is cleared between draws, so each expectation builds on the depth and colour left by
  // the earlier ones. A result of 0 means that the two sampled pixels differ.
  const auto draw = [&](float z, Point3 color) {
    device.SetColor(color);
    Draw(Quad({0, 0, kSize, kSize}, z));
    return Pixel(kSize - 1, 9) == Pixel(9, 9) ? Pixel(9, 9) : 0;
  };
  EXPECT_EQ(draw(4, {1, 0, 0}), 0xFF0000u);
  EXPECT_EQ(draw(8, {0, 1, 0}), 0xFF0000u);
  // Equal depth passes, so the later draw wins.
  EXPECT_EQ(draw(4, {0, 0, 1}), 0x0000FFu);

  // With fill mode off, depth is still tested but not written.
  device.SetFillMode(false);
  EXPECT_EQ(draw(8, {1, 0, 0}), 0x0000FFu);
  EXPECT_EQ(draw(1, {0, 1, 0}), 0x00FF00u);
  device.SetFillMode(true);
  device.SetZBuffer(false);
  EXPECT_EQ(draw(8, {1, 1, 0}), 0xFFFF00u);
  EXPECT_EQ(draw(1, {0, 1, 1}), 0x00FFFFu);
  device.SetZBuffer(true);
  device.SetOpacity(0);
  EXPECT_EQ(draw(1, {1, 0, 0}), 0x00FFFFu);
  // An opacity of 7 acts as 1. This quad at 2 shows because the stored depth is still that of the
  // quads at 4.
  device.SetOpacity(7);
  EXPECT_EQ(draw(2, {1, 0, 1}), 0xFF00FFu) << "none of the nearer draws may have written depth";
}

TEST_F(RasterCoverage, TrianglesOfAnySizeAreDrawnInOrder) {
  device.SetRenderMode(RenderMode::Texture);
  device.SetZBuffer(false);
  TestImage<> colors = {3, {1, 2, 3}};
  Bind(TextureStage::Diffuse, colors);
  TestMesh mesh;
  uint32_t layer = 0;
  for (const float side : {4.0f, 40.0f, 2.0f}) {
    mesh.positions.insert(mesh.positions.end(), {Behind(0, 0), Behind(side, 0), Behind(0, side)});
    mesh.texCoords.insert(mesh.texCoords.end(), 3, {(static_cast<float>(layer) + 0.5f) / 3, 0, 0});
    mesh.indices.insert(mesh.indices.end(), {3 * layer, 3 * layer + 1, 3 * layer + 2});
    ++layer;
  }
  Draw(mesh);
  // All three triangles cover pixel 0, so it shows the last one's texel. The centre of pixel 2, at
  // 2.5, lies outside the side of 2 but inside 4 and 40, so it shows the second's.
  EXPECT_EQ(Pixel(0, 0), 3u);
  EXPECT_EQ(Pixel(2, 0), 2u);
}

/// A picture that takes every path through the pipeline.
class RasterSameness : public RasterizerTest {
 protected:
  RasterSameness() {
    // Both sizes are odd, so no row is a whole number of vectors.
    Resize(157, 93);
    std::mt19937 random(2);
    for (uint32_t& texel : noise_.pixels) texel = static_cast<uint32_t>(random());
  }
  // The override is global to the process; 0 lifts it, so that later tests run on the detected
  // targets.
  ~RasterSameness() override { hwy::SetSupportedTargetsForTest(0); }

  void Paint() {
    Clear();
    Bind(TextureStage::Diffuse, noise_, TextureHint::Mipmapped);
    Bind(TextureStage::Bump, noise_);
    device.SetAntiAlias(true);
    device.SetColor({0.9f, 0.7f, 0.4f});
    // Each turn sets these states anew, so a repeated Paint does not depend on what the last one
    // left. The spheres stand in a grid of five columns: mode 12 is in column 2, row 2, at x = 0
    // and y = 1.7.
    for (uint32_t mode = 0; mode <= 12; ++mode) {
      device.SetRenderMode(static_cast<RenderMode>(mode));
      device.SetState(RasterState::Effects, mode % 2);
      device.SetState(RasterState::DiffuseAlpha, mode % 3 == 0);
      device.SetOpacity(mode % 4 == 0 ? 0.7f : 1);
      const TestMesh sphere = TestMesh::Sphere(mode % 2 ? 5 : 30);
      const Point2 cell = {static_cast<float>(mode % 5), static_cast<float>(mode / 5)};
      Draw(sphere, Placed({1.2f, 1, 1}, {2 * cell.x - 4, 1.7f * cell.y - 1.7f, 9}));
      device.DrawEdgeIndices(std::span(sphere.indices).first(200));
    }
    device.SetState(RasterState::Effects, 1);
    Draw(TestMesh::Sheet(3, 3, [](float u, float v) { return Point3{40 * u - 20, -2, 30 - 40 * v}; }));
    device.ClearAccumulation();
    device.AccumulateBand(0.7f);
    device.SetAccumulatedWeight(0.9f);
  }

 private:
  TestImage<> noise_ = {37, std::vector<uint32_t>(37 * 50)};
};

TEST_F(RasterSameness, EveryInstructionSetGivesTheSamePixels) {
  Paint();
  const std::vector<uint32_t> expected = Pixels();
  // Two empty pictures would also be equal.
  ASSERT_GT(CountDrawn(), 157 * 93 / 2);
  // Highway gives better targets lower bits, so the lowest bit set is the target that runs. Each
  // turn removes it, until none is left.
  for (int64_t targets = hwy::SupportedTargets(); targets != 0; targets &= targets - 1) {
    hwy::SetSupportedTargetsForTest(targets);
    hwy::GetChosenTarget().Update(targets);
    Paint();
    EXPECT_TRUE(Pixels() == expected) << hwy::TargetName(targets & -targets);
  }
}

TEST_F(RasterSameness, AClipChangesNoPixelInsideOrOutside) {
  Paint();
  std::vector<uint32_t> expected = Pixels();
  // Clears while the whole frame is still open, so that anything Paint draws outside the clip
  // shows up against 0.
  Clear();
  const Rect clip = {21, 17, 118, 70};
  for (int32_t i = 0; i < 157 * 93; ++i) expected[i] = clip.Contains(Point{i % 157, i / 157}) ? expected[i] : 0;
  device.SetClipRect(clip);
  Paint();
  EXPECT_TRUE(Pixels() == expected);
}

TEST_F(RasterSameness, WildNumbersStayInsideTheClip) {
  const float wild[] = {0, 1, -1, 0.3f, 0.01f, 1e-40f, 1e-20f, -7e4f, 1e20f, -3e38f, 3e38f, kInfinity, kNaN};
  std::mt19937 random(3);
  // About three numbers in four come from the five tame values at the front, so that some
  // triangles get past the early rejections.
  const auto number = [&] { return wild[random() % (random() % 4 ? 5 : std::size(wild))]; };
  const auto point = [&] { return Point3{number(), number(), number()}; };
  device.SetClipRect({10, 10, 50, 50});
  Paint();
  for (int round = 0; round < 1500; ++round) {
    TestMesh mesh;
    for (uint32_t i = 0; i < 12; ++i) {
      for (auto* array : {&mesh.positions, &mesh.normals, &mesh.texCoords}) array->push_back(point());
      mesh.indices.push_back(random() % 13);
    }
    device.SetRenderMode(static_cast<RenderMode>(random() % 14));
    device.SetStateFloat(RasterFloatState::MipBias, number());
    device.SetStateFloat(RasterFloatState::BumpStrength, number());
    device.SetJitter(point());
    device.SetOpacity(number());
    Draw(mesh, Placed(point(), point()));
    device.DrawEdgeIndices(mesh.indices);
    device.DrawLine2D(number(), number(), number(), number(), kWhite, 256 * number());
  }
  // This relies on Clear keeping to the clip: a pixel drawn outside would survive it and be
  // counted.
  Clear();
  EXPECT_EQ(CountDrawn(), 0);
}

// The pixels that culling counts for the survivors are what the bands weigh a draw by: half of what their bounds hold
// within the clip, and none for a triangle that shows its back or needs clipping.
TEST(RasterCulling, CountsAboutThePixelsThatTheSurvivorsMayCover) {
  struct Case {
    const char* name;
    Point3 corners[3];
    int copies;
    int64_t pixels;
  };
  const Point3 a = {2.5f, 2.5f, 1}, b = {42.5f, 2.5f, 1}, c = {2.5f, 32.5f, 1};
  // The bounds of a, b, c are 40 by 30, which gives 600. The triangle beyond the clip counts 64 *
  // 48 / 2 = 1536, not half of its own 110 by 110.
  const Case cases[] = {
      {"one triangle", {a, b, c}, 1, 40 * 30 / 2},
      {"its back", {a, c, b}, 1, 0},
      {"more than the lanes", {a, b, c}, 9, 9 * 40 * 30 / 2},
      {"beyond the clip", {{-10, -10, 1}, {100, -10, 1}, {-10, 100, 1}}, 1, 64 * 48 / 2},
      {"behind the eye", {{2.5f, 2.5f, -1}, b, c}, 1, 0},
  };
  for (const Case& test : cases) {
    std::vector<raster::VertexRecord> records(3 + raster::kMaxLanes);
    for (size_t i = 0; i < 3; ++i) {
      // The culler is handed the outcode, so a corner behind the eye has to be marked here.
      records[i] = {test.corners[i], test.corners[i].z > 0 ? 0u : raster::outcode::kNear};
    }
    std::vector<uint32_t> indices;
    for (int i = 0; i < test.copies; ++i) indices.insert(indices.end(), {0, 1, 2});
    raster::CulledChunk chunk;
    raster::CullTriangles({records.data(), 3}, indices, true, {0, 0, 64, 48}, chunk);
    EXPECT_EQ(chunk.pixels, test.pixels) << test.name;
  }
}

}  // namespace
}  // namespace dioramix::testing
