/*
 * Checks the bent line that leads to a label and where the label's picture ends up. ElbowTo
 * catches the drawn segments in a fake device, so the geometry is compared without pixels. The
 * scene tests then push a label to the border and behind the camera.
 */
#include "scene/render/label_painter.h"

#include <gmock/gmock.h>

#include <array>

#include "../stage.h"
#include "support/null_raster_device.h"

namespace dioramix {
namespace {

/// Two ends and a weight.
using Segment = std::array<float, 5>;

std::vector<Segment> ElbowTo(Point2 to) {
  struct : NullRasterDevice {
    void DrawLine2D(float x0, float y0, float x1, float y1, uint32_t, float weight) override {
      segments.push_back({x0, y0, x1, y1, weight});
    }
    std::vector<Segment> segments;
  } device;
  DrawElbowLine(device, {}, to, 0, 0.5f);
  return device.segments;
}

TEST(ElbowLine, RunsAlongTheLongerAxisAndThenDiagonally) {
  using ::testing::ElementsAre;
  // The longer axis first covers the difference, 10 - 3 = 7, and the last 3 go diagonally. Half
  // opacity gives a weight of 0.5 * 256 = 128.
  EXPECT_THAT(ElbowTo({10, 3}), ElementsAre(Segment{0, 0, 7, 0, 128}, Segment{7, 0, 10, 3, 128}));
  EXPECT_THAT(ElbowTo({3, -10}), ElementsAre(Segment{0, 0, 0, -7, 128}, Segment{0, -7, 3, -10, 128}));
  EXPECT_THAT(ElbowTo({-4, -4}), ElementsAre(Segment{0, 0, 0, 0, 128}, Segment{0, 0, -4, -4, 128}));
  // A straight line is a single segment and has twice the weight of a bent one's parts.
  EXPECT_THAT(ElbowTo({0, 9}), ElementsAre(Segment{0, 0, 0, 9, 256}));
}

using Labels = Stage;

TEST_F(Labels, HangOnTheirLineAndKeepInsideTheView) {
  KLRInstance3d* label = AddLabel(kGreen);
  Paint();
  EXPECT_EQ(CountPixels(kGreen), 32 * 16);
  EXPECT_EQ(PixelAt({100, 30}), kGreen);
  EXPECT_NE(PixelAt({100, 60}), kWhite);

  label->SetValue("loc_"_cc, Point3{2, 0, 0});
  Paint();
  EXPECT_EQ(CountPixels(kGreen), 32 * 16);
  // The label's point projects to x = 200, so a centred picture would reach 216. It is shifted
  // left to end at the border, still whole.
  EXPECT_EQ(PixelAt({199, 30}), kGreen);

  scene->SetEdgeEffect(EdgeEffect::Plain);
  Paint();
  // The edge effect keeps 12 more pixels free at the border.
  EXPECT_EQ(PixelAt({187, 30}), kGreen);
  EXPECT_EQ(PixelAt({188, 30}), kWhite);

  label->SetValue("loc_"_cc, Point3{0, 0, -9});
  Paint();
  EXPECT_EQ(CountPixels(kWhite), kView.right * kView.bottom);
}

}  // namespace
}  // namespace dioramix
