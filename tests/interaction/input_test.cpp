/*
 * Mouse and key commands are played into loaded scenes, and the handlers' script calls, the camera
 * or the objects show what became of them. Buttons, keys and the pointer's place carry over from
 * one `Run` to the next, so the later lines of a test build on the earlier ones.
 */
#include "interaction/played_scene.h"

namespace dioramix::testing {
namespace {

class InputTest : public PlayedScene {
 protected:
  /// An interactor that reports every input event with `arguments`, and leaves it to the others.
  static std::string Spy(const std::string& arguments) {
    std::string handlers;
    // With "KLRThat" as arguments, the event MouseWheel calls Wheel(KLRThat), so the log reads as
    // a list of event names.
    for (const std::string name : {"Move", "Drag", "Enter", "Exit", "Wheel", "LeftDown", "LeftUp", "LeftClick",
                                   "RightDown", "RightUp", "RightClick"}) {
      handlers += Call("Mouse" + name, name + "(" + arguments + ")");
    }
    return Interactor(handlers, "NeverHandle='1' IgnoreHandled='1'");
  }

  // Keeps the view fixed, so that a drag does not shift the objects under the pointer.
  static constexpr const char* kStillCamera = "<KLRCamera Mode='Still'/>";
};

// While a button is down, B stays the target although the pointer is over A, and a move to the
// same place reports nothing. The change of hover is made up for on release, before LeftUp, which
// therefore goes to A. Over empty ground `KLRThat` names nothing and stays as written.
TEST_F(InputTest, HoverFollowsThePointerExceptWhileAButtonIsDown) {
  Load(Cubes() + Spy("KLRThat") + kStillCamera);
  EXPECT_EQ(Run("@mouse move 45 45\n@mouse move 46 45"), R"(Enter("A") Move("A") Move("A"))");
  EXPECT_EQ(Run("@mouse move 155 45"), R"(Exit("A") Enter("B") Move("B"))");
  EXPECT_EQ(Run("@mouse down 155 45 left\n@mouse move 45 45\n@mouse move 45 45"), R"(LeftDown("B") Drag("B"))");
  EXPECT_EQ(Run("@mouse up 45 45 left"), R"(Exit("B") Enter("A") LeftUp("A"))");
  EXPECT_EQ(Run("@mouse down 155 45 right"), R"(RightDown("A"))") << "a press goes to the last hovered object";
  EXPECT_EQ(Run("@mouse up 100 120 right"), R"(Exit("A") RightUp(KLRThat) RightClick(KLRThat))");
}

// One pixel on both axes is still a click, two along one axis are not. A pixel out and back is no
// click either, so comparing the places of press and release is not enough. A second button
// pressed meanwhile gets no click of its own, and a release without a press, or a repeated press,
// is not reported.
TEST_F(InputTest, TellsClicksFromDrags) {
  const std::pair<const char*, const char*> cases[] = {
      {"@mouse down 9 9 left\n@mouse move 10 10\n@mouse up 10 10 left", "LeftDown() Drag() LeftUp() LeftClick()"},
      {"@mouse down 9 9 left\n@mouse move 11 9\n@mouse up 11 9 left", "LeftDown() Drag() LeftUp()"},
      {"@mouse down 9 9 left\n@mouse move 9 10\n@mouse move 9 9\n@mouse up 9 9 left",
       "LeftDown() Drag() Drag() LeftUp()"},
      {"@mouse down 9 9 left\n@mouse down 9 9 right\n@mouse up 9 9 right\n@mouse up 9 9 left",
       "LeftDown() RightDown() RightUp() LeftUp() LeftClick()"},
      {"@mouse up 9 9 left\n@mouse down 9 9 left\n@mouse down 9 9 left\n@mouse up 9 9 left",
       "LeftDown() LeftUp() LeftClick()"},
  };
  Load(Spy(""));
  for (const auto& [script, events] : cases) EXPECT_EQ(Run(script), events) << script;
}

// Movement is the old place minus the new: from 100 50 to 103 49 gives -3 1. The first move is
// measured from -10000 -10000. A press keeps the last movement, and the normalized place is 50 /
// 200 and 75 / 150.
TEST_F(InputTest, EventsCarryMovementWheelAndKeys) {
  Load(Spy("KLREvent::dxdy") +
       Interactor(Call("KeyDown", "Key(KLREvent::key_,KLREvent::char,KLREvent::clcr,KLREvent::shft)") +
                  Call("MouseRightDown", "At(KLREvent::xcrd,KLREvent::xnrm,KLREvent::ynrm,KLREvent::hnld)")));
  EXPECT_EQ(Run("@mouse move 100 50\n@mouse move 103 49"), R"(Move("-10100 -10050") Move("-3 1"))");
  EXPECT_EQ(Run("@mouse down 50 75 right"), R"(RightDown("-3 1") At("50","0.25","0.5","0"))");
  // A wheel step counts a quarter, 120 as 30, and only a twelfth while key 16 is held, as the last
  // line shows.
  EXPECT_EQ(Run("@wheel 50 75 120\n@wheel 50 75 -60"), R"(Wheel("0 30") Wheel("0 -15"))");
  EXPECT_THAT(Run("@key down 65"), ::testing::StartsWith(R"(Key("65","0","1","0"))"));
  EXPECT_EQ(Run("@key down 16\n@wheel 50 75 120"), R"(Key("16","0","1","1") Wheel("0 10"))");
}

// The release of the first click is swallowed, so the next move is a drag. The second press then
// reports LeftUp, and as the pointer has moved there is no LeftClick.
TEST_F(InputTest, StickyClickHoldsTheButtonUntilTheNextPress) {
  Load("<KLRSceneParms StickyMouse='1'/>" + Spy(""));
  EXPECT_EQ(Run(Click("9 9") + "@mouse move 30 9"), "Move() LeftDown() Drag()");
  EXPECT_EQ(Run(Click("40 9") + "@mouse move 50 9"), "Drag() LeftUp() Move()");
}

TEST_F(InputTest, ClicksPassToTheParentAndLabelsUnfoldUnderThePointer) {
  // The last element names A again to change the cube inside the group. Only A passes its clicks
  // on, so a click on B calls nothing, and the handler sees Group as `KLRThat`.
  Load("<KLRInstance Name='Group'><KLRInstance Name='Tip' Collapsed='1'><LayerData Text='Hi'/></KLRInstance>" +
       Cubes() + Call("OnClick", "Clicked(KLRThat)") + "</KLRInstance><KLRInstance Name='A' PassClick='2'/>");
  EXPECT_EQ(Run(Click("155 45")), "");
  EXPECT_EQ(Get("Tip", "clps"), "1");
  EXPECT_EQ(Run(Click("45 45")), R"(Clicked("Group"))");
  EXPECT_EQ(Get("Tip", "clps"), "0");
  // Over empty ground the label folds again.
  Run("@mouse move 5 140");
  EXPECT_EQ(Get("Tip", "clps"), "1");
}

// Ten pixels turn the orbit by 0.2 radians, which is 11.459 degrees. The right button, key 17 with
// the left one, and the wheel all reach the same distance: a wheel step of 120 counts as 30, like
// the 30 pixels of `up`.
TEST_F(InputTest, NavigatesTheCameraByButtonsKeysAndWheel) {
  const std::string left = "@mouse down 100 100 left\n", right = "@mouse down 100 100 right\n";
  const std::string up = "@mouse move 100 70", aside = "@mouse move 90 100";
  const struct {
    std::string mode, script, property;
    Point3 expected;
  } cases[] = {
      {"Orbit", left + aside, "rot_", {0, 11.459f, 0}},
      {"Orbit", right + up, "orbd", {4.3f, 4.3f, 4.3f}},
      {"Orbit", "@key down 17\n" + left + up, "orbd", {4.3f, 4.3f, 4.3f}},
      {"Orbit", left + right + up, "tra_", {0, 0.075f, 0}},
      {"Orbit", left + right + "@wheel 100 100 120", "orbd", {4.3f, 4.3f, 4.3f}},
      {"Walk", left + aside, "look", {0.1f, 0, 0}},
      {"Walk", right + up, "scl_", {1, 1, 1.1f}},
      {"Pano", left + aside, "look", {0.05f, 0, 0}},
      {"Pano", right + up, "scl_", {1, 1, 1.1f}},
      {"Still", left + right + up, "tra_", {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode + ": " + c.script);
    // The scripts leave buttons and keys held, so each case relies on this for a fresh start.
    Load("<KLRCamera Mode='" + c.mode + "'/>");
    Run(c.script);
    ExpectPoint("KLRCamera", c.property, c.expected);
  }
}

TEST_F(InputTest, DraggedObjectFollowsThePointerAndKeepsTheCameraStill) {
  const std::string grab = "@mouse move 45 45\n@mouse down 45 45 left\n";
  const struct {
    std::string script, property;
    Point3 expected;
  } cases[] = {
      {grab + "@mouse move 95 20", "loc_", {0, 0.5f, 0}},
      {grab + "@key down 18\n@mouse move 45 95", "loc_", {-1, 0, 0.5f}},
      {grab + "@key down 17\n@key down 16\n@mouse move 5 45", "scl_", {1.4f, 1.4f, 1.4f}},
      {grab + "@key down 17\n@mouse move 195 45", "scl_", {0.1f, 0.1f, 0.1f}},
      {grab + "@key down 16\n@mouse move 5 45", "rot_", {0, 22.918f, 0}},
  };
  // A geometry's own transform must not change how far its instance moves.
  const std::string turned =
      "<KLRGeometry Type='KLRCube'><Transform><Scale Uniform='2'/><Rotate x='0' y='90' z='0'/>"
      "</Transform></KLRGeometry>";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(Load(Cubes(turned + "<OnDrag Action='KLRDrag'/>")), "");
    Run(c.script);
    ExpectPoint("A", c.property, c.expected);
    ExpectPoint("B", "loc_", {1, 0, 0});
    // An empty point is all zeros: the drag has not turned the camera as well.
    ExpectPoint("KLRCamera", "rot_", {});
    EXPECT_EQ(Get("A", "sel_"), "0");
  }
}

}  // namespace
}  // namespace dioramix::testing
