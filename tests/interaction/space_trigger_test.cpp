/*
 * Moves cubes in and out of the volume of a trigger and reads which of its two events reached an
 * interactor. Each Load builds the scene anew, while the moves after it build on one another, so
 * their order matters.
 */
#include "interaction/played_scene.h"

namespace dioramix::testing {
namespace {

using SpaceTriggerTest = PlayedScene;

TEST_F(SpaceTriggerTest, PostsWhenTheFirstTargetEntersAndTheLastLeaves) {
  const auto scene = [](const std::string& shape, const std::string& targets, const std::string& placement = "") {
    return Cubes() + "<KLRInstance Name='V'><KLRGeometry Type='KLRCube'>" + placement +
           "</KLRGeometry></KLRInstance><KLRTimeElem Type='VolumeTrigger' Transform='V' Volume='" + shape +
           "'><EnterEvent Name='In'/><ExitEvent Name='Out'/>" + targets + "</KLRTimeElem>" +
           Interactor(Call("In", "in") + Call("Out", "out"));
  };
  const auto move = [&](const std::string& object, const std::string& to) {
    return Run("SetProperty(" + object + ",loc_," + to + ")\n@wait 0.1");
  };

  // A starts at x = -1, exactly one radius from the centre, and does not count as inside.
  EXPECT_EQ(Load(scene("Sphere", "<Target Name='A'/><Target Name='B'/>")), "") << "the surface is outside";
  EXPECT_EQ(move("A", "0.9 0 0"), "in");
  EXPECT_EQ(move("B", "0 0 0"), "");
  EXPECT_EQ(move("A", "5 0 0"), "");
  EXPECT_EQ(move("B", "0 1 0"), "out");
  EXPECT_EQ(move("B", "0 0 0"), "in");

  Load(scene("Cone", "<Target Name='A'/>"));
  EXPECT_EQ(move("A", "0 0.5 0.6"), "");
  // A radius of 1 - y fits both: 0.6 is outside 0.5, and 3.9 is within 4, far below the cube.
  EXPECT_EQ(move("A", "0 -3 3.9"), "in");

  Load(scene("Sphere", "<Target Name='A'/>", "<Transform><Scale x='1' y='0' z='1'/></Transform>"));
  EXPECT_EQ(move("A", "0 0 0") + move("A", "5 5 5"), "") << "a flat volume holds nothing";

  Load(scene("Sphere", "<Target Name='KLRScene'/>"));
  EXPECT_EQ(move("V", "0 0 -8"), "");
  // Only V moves here, so KLRScene stands for a point within 1 of z = -4.
  EXPECT_EQ(move("V", "0 0 -4"), "in");
}

TEST_F(SpaceTriggerTest, ReportsAnEventWithoutAName) {
  EXPECT_THAT(Load(Cubes() + "<KLRTimeElem Type='VolumeTrigger' Transform='A'><EnterEvent/></KLRTimeElem>"),
              ::testing::HasSubstr("type of event not specified at line"));
}

}  // namespace
}  // namespace dioramix::testing
