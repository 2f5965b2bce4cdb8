/*
 * Checks the device's frame, targets, boxes, picking and accumulation through its calls, reading
 * pixels, rectangles and hits back. Within a test the clip, opacity, depth and target carry over
 * from step to step, so the order of the calls is part of what is tested.
 */
#include <gmock/gmock.h>

#include <set>

#include "imaging/device_context.h"
#include "test_device.h"

namespace dioramix::testing {
namespace {

using RasterDevice = RasterizerTest;
using ::testing::ElementsAre;

TEST_F(RasterDevice, WorksBeforeItHasAFrame) {
  const auto other = Query<IRasterizer3d>(RunCreator(CreateRasterizer3d));
  IRasterDevice& fresh = *other->GetDevice();
  const TestMesh mesh = Quad();
  fresh.BeginScene();
  fresh.SetClipRect({0, 0, 9, 9});
  fresh.SetBackImage(nullptr);
  fresh.SetForeImage(nullptr);
  fresh.SetVertexPositions(mesh.positions);
  fresh.DrawTriangles(mesh.indices, {}, {});
  fresh.DrawLine2D(0, 0, 5, 5, kWhite, 256);
  fresh.AccumulateBand(1);
  fresh.EndScene();
  EXPECT_EQ(fresh.GetViewRect(), Rect{});
  EXPECT_EQ(fresh.GetSurfaceDesc(), nullptr);
  EXPECT_FALSE(fresh.Create(0, 5, 32));
  EXPECT_FALSE(fresh.Create(100000, 100000, 32));
  // The refused sizes leave the device without a frame, so it still cannot be activated.
  EXPECT_FALSE(fresh.Activate());
}

TEST_F(RasterDevice, OnlyANewSizeResetsTheFrame) {
  device.SetClipRect({-5, 10, 20, 900});
  device.SetBackColor({1, 0.5f, 0});
  device.SetBackImage(nullptr);
  ASSERT_TRUE(device.Create(kSize, kSize, 32));
  // The clip was cut to the frame when set, and creating the same size again keeps both it and the
  // pixels.
  EXPECT_EQ(device.GetClipRect(), (Rect{0, 10, 20, kSize}));
  EXPECT_EQ(Count(0xFF8000), 20 * (kSize - 10));
  // Rectangles exclude their right and bottom edges: this one shares just pixel (19, 10) with the
  // clip, and the next, starting at 20, shares none.
  EXPECT_TRUE(device.TestRectVisible({19, 0, 30, 11}, 0, true));
  EXPECT_FALSE(device.TestRectVisible({20, 0, 30, 11}, 0, true));

  ASSERT_TRUE(device.Create(30, 20, 32));
  EXPECT_EQ(device.GetClipRect(), (Rect{0, 0, 30, 20}));
}

TEST_F(RasterDevice, PaintsTheClipAtTheOrigin) {
  Draw(Quad());
  TestImage<> window = {4, std::vector<uint32_t>(8)};
  DeviceContext context(window.Surface());
  device.SetClipRect({1, 0, 3, 1});
  device.SetOrigin(1, 1);
  device.PaintToDC(context);
  for (uint32_t& pixel : window.pixels) pixel &= kWhite;
  // Pixel (1, 0) of the frame moves by the origin to (2, 1), which is index 1 * 4 + 2 = 6 in the
  // window.
  EXPECT_THAT(window.pixels, ElementsAre(0, 0, 0, 0, 0, 0, kWhite, kWhite));
}

TEST_F(RasterDevice, ProjectsBoxesUpToTheNearPlane) {
  const auto project = [&](Point3 position) {
    return device.ProjectBox(Placed({1, 1, 1}, position), {1, 1, 1}, {}, {{-1, -1, -1}, {1, 1, 1}});
  };
  // Depth here is 1 / z: the box spans z from 2 to 4, giving 0.5 and 0.25. Its near face sets the
  // width, 32 ± 64 * 1 / 2.
  EXPECT_EQ(project({0, 1, 3}), (Box3{{0, -32, 0.25f}, {64, 32, 0.5f}}));
  EXPECT_EQ(project({9000, 0, 3})->min.x, 32000);
  // The box reaches behind the eye, so it is cut at the near plane, 0.01: 32 + 64 / 0.01 = 6432.
  EXPECT_EQ(project({0, 0, 0})->max, (Point3{6432, 6432, device.GetDepthLimit()}));
  EXPECT_FALSE(project({0, 0, -1}));
}

TEST_F(RasterDevice, DrawsShadowsIntoAMaskAndReturnsToTheFrame) {
  Draw(Quad({0, 0, 32, kSize}));
  const Rect clip = {2, 2, 40, 40};
  device.SetClipRect(clip);
  const SurfaceDesc frame = *device.GetSurfaceDesc();
  const SurfaceDesc frameDepth = *device.GetDepthTarget();

  TestImage<uint8_t> mask = {20, std::vector<uint8_t>(20 * 20, 255)};
  TestImage<> depth = {20, std::vector<uint32_t>(20 * 20, 0x7F000000)};
  TestImage<uint16_t> unusable = {1, {0}};
  EXPECT_FALSE(device.SetTarget(unusable.Surface()));
  ASSERT_TRUE(device.SetTarget(mask.Surface().Flipped()));
  device.SetDepthTarget(depth.Surface());
  device.SetForeImage(nullptr);
  EXPECT_EQ(device.GetClipRect(), (Rect{0, 0, 20, 20}));
  EXPECT_EQ(device.GetBitsPerPixel(), 8);
  for (const float opacity : {0.15f, 0.6f}) {
    device.SetOpacity(opacity);
    Draw(Quad({0, 0, kSize, opacity < 0.5f ? 5.0f : 10.0f}));
  }
  // The pixels are there once the surface is locked.
  ASSERT_TRUE(device.LockSurface());
  // The mask is flipped, so its last stored row is row 0 of the drawing. Both quads cover that row
  // and it keeps 0.15 * 255 = 38; stored row 12 is row 7, under the second quad only, with 0.6 *
  // 255 = 153.
  EXPECT_THAT((std::vector{mask.pixels[20 * 19 + 19], mask.pixels[20 * 12], mask.pixels[0]}),
              ElementsAre(38, 153, 255));
  device.UnlockSurface();

  device.ReleaseTarget();
  ASSERT_TRUE(device.SetTarget(frame));
  device.SetDepthTarget(frameDepth);
  EXPECT_EQ(device.GetClipRect(), clip);
  device.SetOpacity(1);
  device.SetColor({1, 0, 0});
  Draw(Quad({0, 0, kSize, kSize}, 2));
  // The first quad still hides columns up to 31, so the frame's depth came back too. Red shows in
  // columns 32 to 39 of the clip's 38 rows.
  EXPECT_EQ(Count(0xFF0000), 8 * 38);
}

TEST_F(RasterDevice, PicksTheNearestLastAndLeavesTheFrameAlone) {
  Draw(Quad({0, 0, kSize, kSize}, 1));
  const std::vector<uint32_t> before = Pixels();
  device.SetRenderMode(RenderMode::Pick);
  device.SetOpacity(0);
  device.SetClipRect({20, 20, 22, 22});
  const auto pick = [&](uint32_t tag, float z, FloatRect rect = {0, 0, kSize, kSize}) {
    device.SetPickId(tag, nullptr);
    // Drawn twice to show that a tag is listed once, even with the depth buffer off.
    Draw(Quad(rect, z));
    Draw(Quad(rect, z));
  };
  const auto tags = [&] {
    std::vector<uint32_t> list;
    for (const PickHit& hit : device.GetPickHits()) list.push_back(hit.tag);
    return list;
  };

  device.ClearPickHits();
  pick(1, 5);
  pick(2, 6);
  pick(3, 2, {22, 0, kSize, kSize});
  pick(4, 3, {21, 21, 23, 23});
  device.SetPickId(5, nullptr);
  device.SetState(RasterState::RecordHit, 0);
  pick(6, 0.1f);
  device.SetZBuffer(false);
  pick(7, 0.1f);
  // Tag 2 lies behind 1, and 3 begins at the clip's excluded edge. Tag 4 touches only pixel (21,
  // 21), which is enough. After RecordHit adds 5, neither nearer draw is listed.
  EXPECT_THAT(tags(), ElementsAre(1, 4, 5));

  device.ClearPickHits();
  device.SetZBuffer(true);
  pick(8, 9);
  device.SetZBuffer(false);
  pick(9, 20);
  EXPECT_THAT(tags(), ElementsAre(8, 9));
  EXPECT_TRUE(Pixels() == before);
}

TEST_F(RasterDevice, JitteredPassesAverageToCoverage) {
  constexpr uint32_t kPasses = 12;
  EXPECT_EQ(device.MakeJitter({1, 1, 1}, 0), Point3{});
  // The clear that follows must discard this, or the averages below would be off.
  device.AccumulateBand(5);
  device.ClearAccumulation();
  std::set<float> offsets;
  for (uint32_t pass = 0; pass < kPasses; ++pass) {
    const Point3 jitter = device.MakeJitter({1, 1, 1}, pass);
    EXPECT_LE(std::max(std::abs(jitter.x), std::abs(jitter.y)), 0.5f);
    offsets.insert(jitter.x);
    device.SetJitter(jitter);
    // The bands below narrow the clip, so it is lifted before each pass to clear and draw the
    // whole frame.
    device.SetClip(nullptr);
    Clear();
    Draw(Quad({10.25f, -9, 99, 99}));
    for (const int32_t top : {0, 30}) {
      device.SetClipRect({0, top, 63, top + 30});
      device.AccumulateBand(device.GetPassWeight(pass));
    }
  }
  EXPECT_EQ(offsets.size(), kPasses);

  device.SetClip(nullptr);
  device.SetAccumulatedWeight(0);
  EXPECT_EQ(Count(kWhite), CountDrawn());
  // The pass weights add up to kPasses, so dividing by twice that halves white. The sums are kept,
  // and the right total then gives full white.
  device.SetAccumulatedWeight(2 * kPasses);
  EXPECT_EQ(Pixel(62, 40), 0x808080u);
  EXPECT_EQ(Pixel(62, 62), kWhite) << "was never accumulated";
  device.SetAccumulatedWeight(kPasses);
  EXPECT_EQ(Pixel(62, 40), kWhite);
  // The edge at 10.25 leaves three quarters of pixel 10 covered.
  EXPECT_NEAR(Pixel(10, 40) & 0xFF, 0.75 * 255, 25);
}

}  // namespace
}  // namespace dioramix::testing
