/*
 * Checks that repainting only what changed gives the same pixels as repainting everything, and
 * that a resting scene is refined over several ticks. RepaintTest drives a whole player, with and
 * without a page behind it, and compares frames pixel by pixel. FrameLoopTest plays the host
 * itself: it ticks the component, collects the areas it wants repainted and paints them. A frame
 * repainted as a whole is not refined, so comparisons have to set refined and unrefined pictures
 * apart.
 */
#include "host/scripted_host.h"

namespace dioramix::testing {
namespace {

using ::testing::IsEmpty;
using ::testing::SizeIs;

// The scene mixes what partial repaints find hard: a translucent ball beside an opaque box,
// shadows, and text that belongs to the ball and moves with it.
const std::string kBusyScene =
    "<KLRSceneParms BackColor='0.8 0.9 1'/><KLRCamera OrbitDist='7'><Rotate x='25' y='30' z='0'/></KLRCamera>"
    "<KLRTextureMap Name='tile' x='16' y='8' KLRColor='0 1 1'/>" +
    kRedBox +
    "<KLRInstance Name='ball'><KLRGeometry Type='KLRSphere'/><KLRMaterial Name='glass' ID='0' Opacity='0.6'/>"
    "<Transform><Position x='1.5' y='0' z='0'/></Transform><KLRInstance Name='sign'>"
    "<LayerData Name='words' Text='Hi' AlwaysVisible='1' Center='0 1.5 0'/></KLRInstance></KLRInstance>";

// Both frames must have the same size, since the first one's width and height are used for both.
// The top byte of each pixel is ignored.
int32_t CountDifferences(const WindowPixels& a, const WindowPixels& b) {
  int32_t count = 0;
  for (int32_t i = 0; i < a.width * a.height; ++i) count += ((a.data[i] ^ b.data[i]) & 0xFFFFFF) != 0;
  return count;
}

/// Whether there is a page behind the scene.
class RepaintTest : public LeakCheckedTest, public ::testing::WithParamInterface<bool> {
 protected:
  WindowPixels RepaintWhole() {
    // Invalidating the whole window keeps earlier pixels from surviving in the frame.
    WindowInvalidate(player->GetHost().GetPage().GetView());
    return *player->GetFrame();
  }

  TestPlayer player{kBusyScene,
                    {.width = 200, .height = 150, .pageColor = GetParam() ? std::optional(0xFFEECCu) : std::nullopt}};
};
INSTANTIATE_TEST_SUITE_P(Page, RepaintTest, ::testing::Bool());

TEST_P(RepaintTest, WhatIsRepaintedAfterAChangeLeavesNothingStale) {
  // The changes build on one another, so their order matters: expanding the ball is visible only
  // because the step before collapsed it, and shadows must go off before switching them on shows.
  // The last one empties the scene.
  for (const char* change : {
           "SetProperty(box,loc_,-1.5 0.5 0)",
           "SetProperty(box,rot_,10 20 30)",
           "SetProperty(boxPaint,difc,0 0 1)",
           "SetProperty(glass,opac,0.3)",
           "SetProperty(glass,dift,tile)",
           "SetProperty(words,text,A longer text)",
           "SetProperty(ball,loc_,1 1 1)",
           "SetProperty(ball,opac,0.5)",
           "SetVisible(box,false)",
           "SetCollapsed(ball,true)",
           "SetCollapsed(ball,false)",
           "SetProperty(KLRScene,shad,0)",
           "SetProperty(KLRScene,shad,1)",
           "<KLRObject Name='cone' Type='KLRCone'/>",
           "SetProperty(KLRCamera,rot_,10 80 0)",
           "<KLRScene><ClearScene/><KLRSceneParms/></KLRScene>",
       }) {
    SCOPED_TRACE(change);
    // Both pictures start from one that is not refined.
    const WindowPixels before = RepaintWhole();
    ASSERT_EQ(player->Execute(change), "0");
    // Some changes ask for a repaint at once, others only with the next tick. Ticking just when
    // nothing is invalid keeps refinement out of the comparison.
    if (GetInvalidArea(player->GetHost().GetPage().GetView()).IsEmpty()) player->Tick();
    const WindowPixels changed = *player->GetFrame();
    // The change must be visible at all, or the comparison with the full repaint would prove
    // nothing.
    EXPECT_GT(CountDifferences(changed, before), 0);
    EXPECT_EQ(CountDifferences(changed, RepaintWhole()), 0);

    player->Settle();
  }
}

TEST_P(RepaintTest, ASceneSettlesToThePictureItWouldHaveHadFromTheStart) {
  const WindowPixels settled = *player->GetFrame();
  EXPECT_GT(CountDifferences(settled, RepaintWhole()), 100) << "refinement smooths the edges";

  // The box moves away, is drawn there and returns; nothing of the detour may remain in the
  // refined picture.
  player.Run("SetProperty(box,loc_,-2 1 0)\n@wait 0.1\nSetProperty(box,loc_,0 0 0)\n@settle");
  EXPECT_EQ(CountDifferences(settled, *player->GetFrame()), 0);

  const WindowHandle window = player->GetHost().GetPage().GetView();
  // The second size is the original one, so the frames can be compared again.
  for (const Point size : {Point{260, 90}, Point{200, 150}}) {
    WindowSetClientSize(window, size.x, size.y);
    player->Settle();
  }
  EXPECT_EQ(CountDifferences(settled, *player->GetFrame()), 0);
}

TEST_P(RepaintTest, AnAnimationLeavesNoTrail) {
  ASSERT_EQ(player->Execute("<KLRTimeElem Type='Keyframe' On='1'><Target Name='ball' Property='loc_' Timeline='way'/>"
                            "<Time>0 1 2</Time><Timeline Name='way' Type='3D'>[1.5 0 0] [-3 1 0] [0 0 -9]</Timeline>"
                            "</KLRTimeElem>"),
            "0");
  // Six steps of 0.3 make 1.8 seconds, less than the 2 seconds of the timeline, so the ball is
  // still moving at the last one.
  for (int32_t step = 0; step < 6; ++step) {
    const std::string place = player.Get("ball", "loc_");
    player->Play(0.3);
    const WindowPixels frame = *player->GetFrame();
    EXPECT_NE(player.Get("ball", "loc_"), place);
    // The first step leaves refined pixels where nothing has moved.
    const int32_t differences = CountDifferences(frame, RepaintWhole());
    EXPECT_TRUE(step == 0 || differences == 0) << differences << " pixels at step " << step;
  }
}

TEST_P(RepaintTest, AnEdgeEffectNeitherDeepensNorOutlivesItsPage) {
  player.Run("SetProperty(KLRScene,egfx,1)\n@settle");
  // One pixel is at the left edge and one at the top. An effect applied again to its own output
  // would change them with every repaint.
  const std::string edge = player.Run("@pixel 1 75\n@pixel 100 1");
  player.Run("SetProperty(box,loc_,-1 0 0)\n@wait 0.2\nSetProperty(box,loc_,0 0 0)\n@settle");
  EXPECT_EQ(player.Run("@pixel 1 75\n@pixel 100 1"), edge);

  // Under a panorama no frame is cleared, and so none looks at the resized page.
  player.Run("<KLRPanorama Type='Flat' Texture='tile'/>\n@settle");
  // Row 270 lies below the former height of 150, so only a picture of the new size can show the
  // tile's cyan there.
  WindowSetClientSize(player->GetHost().GetPage().GetView(), 300, 300);
  EXPECT_EQ(player.Run("@settle\n@pixel 30 270"), "= 00FFFF\n");
}

class FrameLoopTest : public ComponentTest {
 protected:
  FrameLoopTest() {
    Start();
    Execute("<KLRSceneParms DoShadow='0'/>" + kRedBox);
  }

  /// Ticks once and paints what that asks for, which it answers.
  std::vector<Rect> Step() {
    Tick();
    // Taking the list empties it, so every step answers for its own tick alone.
    const std::vector<Rect> areas = std::exchange(host->repaints, {});
    for (const Rect& area : areas) view->Draw(WindowDC(host->window), kPlace, &area, {});
    return areas;
  }
};

TEST_F(FrameLoopTest, RepaintsOnlyWhatChangedThenRefinesThenRests) {
  EXPECT_TRUE(Step().at(0).Contains(kPlace));
  // Twelve passes are shown after the first, and after every second from the fourth on.
  for (int32_t shown = 0; shown < 6; ++shown) EXPECT_THAT(Step(), SizeIs(1)) << shown;
  EXPECT_THAT(Step(), IsEmpty());

  Execute("SetProperty(boxPaint,difc,0 1 0)");
  Step();
  Step();
  // The second color arrives while the picture with the first is still being refined. Even so only
  // the surroundings of the box are repainted, and the new color is there in the first picture.
  Execute("SetProperty(boxPaint,difc,0 0 1)");
  const Rect area = Step().at(0);
  EXPECT_TRUE(area.Contains(Point{60, 50}));
  EXPECT_LT(area.Width(), kPlace.Width() / 2);
  EXPECT_EQ(PixelAt(60, 50), 0x0000FF);
}

TEST_F(FrameLoopTest, RefinementYieldsToWaitingInputButNotToTheWheel) {
  Step();
  PostWindowMessage({.window = host->window, .id = MessageId::LeftButtonDown});
  // A refinement pass would delay the waiting click, so the tick leaves it out; once the message
  // is dispatched, refining may go on.
  EXPECT_THAT(Step(), IsEmpty());
  DispatchWindowMessages();
  PostWindowMessage({.window = host->window, .id = MessageId::MouseWheel});
  EXPECT_THAT(Step(), SizeIs(1));
  DispatchWindowMessages();
}

TEST_F(FrameLoopTest, ASliceEndsEvenIfTheClockStandsStill) {
  // With this many passes refinement does not run out, and the test never advances the clock. A
  // slice limited by elapsed time alone would not return from the next step.
  Execute("<KLRSceneParms AccumMax='2000000000'/>");
  Step();
  EXPECT_THAT(Step(), SizeIs(1));
  EXPECT_THAT(Step(), SizeIs(1));
}

TEST_F(FrameLoopTest, ARefinedPictureOfTheOldSizeIsNotShown) {
  Step();
  // This tick refines without painting the result, so a picture of the old size is waiting when
  // the size changes. Draw has to render anew instead of showing it.
  Tick();
  const Rect larger{0, 0, 200, 150};
  view->SetRect(larger);
  view->Draw(WindowDC(host->window), larger, nullptr, {});
  EXPECT_EQ(PixelAt(110, 60), 0xFF0000);
}

}  // namespace
}  // namespace dioramix::testing
