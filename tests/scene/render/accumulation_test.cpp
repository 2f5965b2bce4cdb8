/*
 * Checks how repeated passes over one picture are gathered into a smoother one. The first tests
 * drive the accumulator alone against a fake device that records clips, going through EndPass and
 * then BeginBand and EndBand until refining stops. The later ones use a whole scene and check when
 * refinement ends and when a change asks for a new frame.
 */
#include "scene/render/accumulation.h"

#include <gmock/gmock.h>

#include <set>

#include "../stage.h"
#include "support/null_raster_device.h"

namespace dioramix {
namespace {

class BandDevice : public NullRasterDevice {
 public:
  Rect GetClipRect() const override { return clip; }
  void SetClip(const Rect* rect) override { clip = *rect; }
  float GetPassWeight(uint32_t) const override { return 2; }
  // Stores the clip in force at the moment of adding, so the recorded list shows how BeginBand cut
  // the area.
  void AccumulateBand(float) override { bands.push_back(clip); }

  Rect clip{5, 10, 50, 160};
  std::vector<Rect> bands;
};

void AddPass(Accumulation& accumulation, IRasterDevice& device) {
  for (accumulation.EndPass(device); accumulation.IsRefining(); accumulation.EndBand(device)) {
    accumulation.BeginBand(device);
  }
}

TEST(Accumulation, APassIsAddedInBandsAndWeighedOnce) {
  Accumulation accumulation;
  BandDevice device;
  AddPass(accumulation, device);
  // The 150 rows from 10 to 160 split into bands of 64, 64 and the remaining 22.
  EXPECT_THAT(device.bands, ::testing::ElementsAre(Rect{5, 10, 50, 74}, Rect{5, 74, 50, 138}, Rect{5, 138, 50, 160}));
  EXPECT_EQ(device.clip, (Rect{5, 10, 50, 160}));
  EXPECT_EQ(accumulation.GetPassIndex(), 1u);
  // Three bands were added, yet the device's weight of 2 counts once for the pass.
  EXPECT_EQ(accumulation.GetWeight(), 2);

  device.clip = {7, 7, 7, 7};
  AddPass(accumulation, device);
  EXPECT_EQ(device.clip, (Rect{7, 7, 7, 7})) << "an empty band must not bring an older clip back";
}

TEST(Accumulation, PassesSpreadInPairsAboutTheFocus) {
  Accumulation accumulation;
  accumulation.depthOfField = 0.6f;
  BandDevice device;
  // Depth 4 is the fixed point, and depth 5 lands at 4 + scale, so 0.95 gives 4.95. AddPass must
  // finish the pass, or the next one would not move on to its own scale.
  for (const float scale : {1.f, 1.f, 0.95f, 1.05f, 0.9f, 1.1f}) {
    accumulation.BeginPass(device, 12);
    const Matrix34 view = accumulation.Defocused(Matrix34::Identity());
    EXPECT_NEAR(view.TransformPoint({0, 0, 4}).z, 4, 1e-5);
    EXPECT_NEAR(view.TransformPoint({0, 0, 5}).z, 4 + scale, 1e-5);
    AddPass(accumulation, device);
  }
}

using Refinement = Stage;

TEST_F(Refinement, SmoothsAStillPictureAndComesToRest) {
  KLRInstance3d* cube = AddCube(kBlue);
  cube->SetValue("rot_"_cc, Point3{0, 0, 20});
  cube->SetAntiAliased(false);
  const auto countShades = [this] {
    const Pixels pixels = Snapshot();
    return std::set(pixels.begin(), pixels.end()).size();
  };

  EXPECT_FALSE(scene->HasMorePasses()) << "nothing has been drawn";
  Paint();
  EXPECT_EQ(countShades(), 2u);
  Refine();
  EXPECT_EQ(scene->GetPassIndex(), 12u);
  EXPECT_GE(countShades(), 10u);
  EXPECT_EQ(PixelAt(kMiddle), kBlue);
  EXPECT_FALSE(IsMarked());

  // A negative count still leaves one pass.
  scene->SetValue("acum"_cc, -5);
  EXPECT_EQ(scene->GetPassCount(), 1u);
}

TEST_F(Refinement, AChangeThatNobodyAnnouncedAsksForANewFrameOnlyIfItShows) {
  KLRInstance3d* shown = AddCube(kBlue);
  KLRInstance3d* hidden = AddCube(kRed);
  hidden->SetVisible(false);
  Paint();
  hidden->TranslateLocal({1, 0, 0});
  Refine();
  EXPECT_FALSE(IsMarked());
  shown->TranslateLocal({1, 0, 0});
  Refine();
  EXPECT_TRUE(IsMarked());
}

}  // namespace
}  // namespace dioramix
