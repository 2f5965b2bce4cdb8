// Animations as a scene description writes them and the player plays them. Times are sums of ticks, so values are
// compared with a tolerance.

#include <gmock/gmock.h>

#include <iterator>
#include <sstream>

#include "support/test_host.h"

namespace dioramix::testing {
namespace {

using Numbers = std::vector<float>;

/// Two instances, each with a property of every type that keys can have.
std::string Scene(const std::string& elements, int version = 5) {
  std::string text = "<KLRScene Version='" + std::to_string(version) + "'>";
  // `real` starts at -1, so a case that still reads -1 shows that the animation has written
  // nothing, and a captured key starts from there.
  for (const std::string name : {"box", "ball"}) {
    text += "<KLRInstance Name='" + name + R"('>
        <KLRProperty Name='real' Type='real' Data='-1'/> <KLRProperty Name='pair' Type='2dpt' Data='0 0'/>
        <KLRProperty Name='int_' Type='it32' Data='0'/> <KLRProperty Name='rect' Type='rect' Data='0 0 0 0'/>
      </KLRInstance>)";
  }
  return text + elements + "</KLRScene>";
}

Numbers Read(TestPlayer& player, const std::string& object, const std::string& property) {
  // Reading stops at the first thing that is not a number. An empty text gives an empty list,
  // which IsNear then refuses for its length.
  std::istringstream text(player.Get(object, property));
  return {std::istream_iterator<float>(text), {}};
}

auto IsNear(const Numbers& expected) { return ::testing::Pointwise(::testing::FloatNear(0.002f), expected); }

/// What a property of "box" reads after the script.
struct Step {
  // Runs on from the step before in the same player, so waits add up: 0.9 and then 0.2 read at
  // 1.1.
  std::string script;
  Numbers value;
};

struct Playback {
  std::string name;
  std::string elements;
  std::string property;
  std::vector<Step> steps;
  int version = 5;
};

// GoogleTest finds this by argument lookup and the suites take their test names from it, so a name
// must be unique in its table and consist of letters, digits and underscores.
void PrintTo(const Playback& playback, std::ostream* out) { *out << playback.name; }

/// A key group "clip" with one track over the times 0 1 2 3.
Playback Clip(const std::string& name, const std::string& type, const std::string& property, const std::string& keys,
              const std::vector<Step>& steps, const std::string& groupAttributes = "",
              const std::string& trackAttributes = "", int version = 5) {
  // Keys take the times in order and `-` passes one over, so `[0 0 0] - [4 2 0]` has its second
  // key at 2, and at 0.5 a quarter of the way gives 1 0.5 0. Two adjacent keys use just the times
  // 0 and 1, which is why such a clip lasts one second.
  return {name,
          "<KLRTimeElem Type='Keyframe' Name='clip' " + groupAttributes + "><Target Name='box' Property='" + property +
              "' Timeline='track'/><Time>0 1 2 3</Time><Timeline Name='track' Type='" + type + "' " + trackAttributes +
              ">" + keys + "</Timeline></KLRTimeElem>",
          property, steps, version};
}

/// A keys animator "solo" with its own clock.
std::string Track(const std::string& type, const std::string& property, const std::string& keys,
                  const std::string& attributes = "") {
  // The keys are bare numbers, a time and then as many values as the type has: for `1D`, `0 0  1
  // 10` is 0 at time 0 and 10 at time 1.
  return "<KLRTimeElem Name='solo' Type='" + type + "' " + attributes + "><Target Name='box' Property='" + property +
         "'/><Timeline>" + keys + "</Timeline></KLRTimeElem>";
}

/// From 0 to 10 in a second.
std::string Ramp(const std::string& attributes = "") { return Track("1D", "real", "0 0  1 10", attributes); }

std::string Follow(const std::string& keys, const std::string& property, const std::string& attributes = "") {
  // The path has no target, so it moves nothing itself and just lends its keys to the aligning
  // element. The blanks around its name must not keep it from being found.
  return "<KLRTimeElem Name='path' Type='3D'><Timeline>" + keys +
         "</Timeline></KLRTimeElem><KLRTimeElem Type='AlignRot' TimelineSrc=' path ' " + attributes +
         "><Target Name='box' Property='" + property + "'/></KLRTimeElem>";
}

const Playback kInterpolators[] = {
    Clip("Linear", "3D", "loc_", "[0 0 0] - [4 2 0]", {{"@wait 0.5", {1, 0.5f, 0}}, {"@wait 3", {4, 2, 0}}}),
    Clip("Step", "1D", "real", "[1] [3] [7]", {{"@wait 0.9", {1}}, {"@wait 0.2", {3}}}, "", "Tween='0'"),
    Clip("Eased", "1D", "real", "[0 0 0.5] [8 0.5 0]", {{"@wait 0.2", {0.64f}}, {"@wait 0.6", {7.36f}}}),
    Clip("CatmullRomStartsAtRest", "1D", "real", "s[0] [8]", {{"@wait 0.5", {3}}}),
    Clip("CatmullRom", "1D", "real", "[0] s[1] [3] [9]", {{"@wait 1.5", {1.6875f}}}),
    Clip("EvenPaceAroundABend", "2D", "pair", "[0 0] s[1 0] [1 1] [0 1]", {{"@wait 1.4", {1.1185f, 0.3592f}}}),
    Clip("Tension", "1D", "real", "[0] t[1 0.5 0 0] [3] [9]", {{"@wait 1.5", {1.59375f}}}),
    Clip("Continuity", "1D", "real", "[0] t[1 0 0.5 0] [3] [9]", {{"@wait 1.5", {1.65625f}}}),
    Clip("Bias", "1D", "real", "[0] t[1 0 0 1] [3] [9]", {{"@wait 1.5", {1.625f}}}),
    Clip("ShortestArc", "R3D", "rot_", "[0 0 0] [0 0 300]", {{"@wait 0.5", {0, 0, -30}}}),
    Clip("OldDegrees", "R3D", "rot_", "[0 0 0] [0 0 60]", {{"@wait 2", {0, 0, 60.06f}}}, "", "", 3),
    Clip("CatmullRomRotation", "R3D", "rot_", "s[0 0 0] [0 0 80]", {{"@wait 0.5", {0, 0, 30}}}),
    Clip("TcbRotation", "R3D", "rot_", "t[0 0 0] t[0 0 80 1 0 0]", {{"@wait 0.2", {0, 0, 8.32f}}}),
    Clip("Quaternion", "QUAT", "rot_", "[0 0 0 1] [0 0 0.5 0.8660254]", {{"@wait 0.5", {0, 0, 30}}}),
};

// Bare numbers are grouped by count, not by line: the `Pair` keys are 0 0 at 0 and 4 -8 at 2, with
// the commented key passed over. Integers hold a key until the next, so 1 still reads at 1.9. A
// pattern repeats over the group's times as 0 10 0 10, hence 2 at 2.2. `+` adds to the key before,
// so 1 0 0 is followed by 1 2 0 and 1 4 1. `*` takes the value found at the start: from -1 to 3 at
// first, then, triggered again, from 3 to 7, which is 5 halfway.
const Playback kKeys[] = {
    {"Real", Ramp(), "real", {{"@wait 0.3", {3}}}},
    {"Pair", Track("2D", "pair", "0 0 0\n<!-- 1 9 9 -->\n2 4\n-8"), "pair", {{"@wait 0.5", {1, -2}}}},
    {"Triple", Track("3D", "scl_", "0 1 1 1  1 3 5 1"), "scl_", {{"@wait 0.5", {2, 3, 1}}}},
    {"Integer", Track("Int", "int_", "0 1.9  2 3.2"), "int_", {{"@wait 1.9", {1}}, {"@wait 0.2", {3}}}},
    {"Rect", Track("RECT", "rect", "0 0 0 2 2  1 2 4 6 8"), "rect", {{"@wait 0.5", {1, 2, 4, 5}}}},
    {"NothingBeforeTheFirst", Track("1D", "real", "1 5  2 7"), "real", {{"@wait 0.9", {-1}}, {"@wait 0.6", {6}}}},
    Clip("Pattern", "1D", "real", "", {{"@wait 2.2", {2}}, {"@wait 1", {10}}}, "", "KeyValues='[0] [10]'"),
    Clip("Relative", "3D", "loc_", "[1 0 0] +[0 2 0] +[0 2 1]", {{"@wait 1.5", {1, 3, 0.5f}}}),
    Clip("RelativeIntegers", "Int", "int_", "[-5] +[2] +[-4]", {{"@wait 1.5", {-3}}, {"@wait 1", {-7}}}),
    Clip("RelativeRect", "RECT", "rect", "[1 1 1 1] +[2 4 6 8]", {{"@wait 0.5", {2, 3, 4, 5}}}),
    Clip("RelativeTurn", "QUAT", "rot_", "[0 0 0.258819 0.9659258] +[0 0 0.258819 0.9659258]",
         {{"@wait 2", {0, 0, 60}}}),
    Clip("CapturedAgainByATrigger", "1D", "real", "* +[4]",
         {{"@wait 0.5", {1}}, {"@wait 1", {3}}, {"TriggerAnimation(clip)\n@settle\n@wait 0.5", {5}}}),
    {"CapturedInPlainText", Track("1D", "real", "0 *  1 9"), "real", {{"@wait 0.5", {4}}}},
};

// A clamp of 0 repeats without end (7.3 reads at 0.3), and a clamp of 2 stops at the end of the
// second cycle. A duration of 4 stretches the one second, so 3 reads at 0.75. Four frames a second
// cut 0.7 down to 0.5. The time map scales time as it passes: 1 at half speed reaches 0.5, then
// 0.2 at -1 goes back to 0.3. A later element of the same name changes the first map, so slope 2
// makes 0.2 into 0.4. A stopped parent holds its children; an unknown class does not.
const Playback kClocks[] = {
    {"Endless", Ramp("Clamp='0'"), "real", {{"@wait 7.3", {3}}}},
    {"TwoCycles", Ramp("Clamp='2'"), "real", {{"@wait 1.3", {3}}, {"@wait 5", {10}}}},
    {"Stretched", Ramp("Duration='4'"), "real", {{"@wait 3", {7.5f}}, {"@wait 2", {10}}}},
    {"WholeFrames", Ramp("FPSboundaries='4'"), "real", {{"@wait 0.7", {5}}}},
    {"Stopped", Ramp("On='0'"), "real", {{"@wait 1", {-1}}, {"StartAnimation(solo)\n@wait 0.2", {2}}}},
    {"Reversed", Ramp(), "real", {{"@wait 2\nReverseAnimation(solo)\n@wait 0.3", {7}}, {"@wait 2", {0}}}},
    // The first step back lands on the end, and what it overshot is lost.
    {"EndlessBackward", Ramp("Clamp='0' PlayDirection='Backward'"), "real", {{"@wait 0.32", {7}}}},
    Clip("GroupLoops", "1D", "real", "[0] [10]", {{"@wait 2.3", {3}}, {"@wait 2", {10}}}, "Clamp='3'"),
    Clip("GroupStretched", "1D", "real", "[0] [10]", {{"@wait 3", {7.5f}}}, "Duration='4'"),
    Clip("GroupScaled", "1D", "real", "[0] [10]", {{"SetProperty(clip,tmap,0.25)\n@wait 2", {5}}}),
    Clip("GroupReversed", "1D", "real", "[0] [10]", {{"@wait 2\nReverseAnimation(clip)\n@wait 0.3", {7}}}),
    Clip("GroupCollapsed", "1D", "real", "[0] [10]", {{"@wait 1", {-1}}}, "Collapsed='1' On='1'"),
    Clip("GroupTooShortToCount", "1D", "real", "[5] [5]", {{"@wait 1", {5}}}, "Clamp='0' Duration='1e-9'"),
    {"TimeMap",
     "<KLRTimeElem Type='KLRTimeMap' Name='map' slop='0.5'>" + Ramp() + "</KLRTimeElem>",
     "real",
     {{"@wait 1", {5}}, {"SetProperty(map,slop,-1)\n@wait 0.2", {3}}}},
    {"TimeMapChangedByName",
     "<KLRTimeElem Type='KLRTimeMap' Name='map'>" + Ramp() +
         "</KLRTimeElem><KLRTimeElem Type='TimeMap' Name='map' Slope='2'/>",
     "real",
     {{"@wait 0.2", {4}}}},
    {"BelowAStoppedParent",
     "<KLRTimeElem Name='all' On='0'>" + Ramp() + "</KLRTimeElem>",
     "real",
     {{"@wait 1", {-1}}, {"TriggerAnimation(all)\n@settle\n@wait 0.4", {4}}}},
    {"BelowAMissingClass", "<KLRTimeElem Type='LensFlares'>" + Ramp() + "</KLRTimeElem>", "real", {{"@wait 0.4", {4}}}},
};

// The front, x unless given, is turned against the motion: a path along (0.6, 0.8) gives the first
// row -0.6 -0.8. `mcat` reads as three axis rows and then the place. With an advance of 1 the
// direction at 0.5 is the one at 1.5, (-1, 1), so x turns to (1, -1), which is -45 degrees. In the
// last case the motion runs along the front itself, which needs a half turn; it is made about y,
// and the place 1 2 3 is kept.
const Playback kAlignment[] = {
    {"AgainstTheMotion",
     Follow("0 0 0 0  1 3 4 0", "mcat"),
     "mcat",
     {{"@wait 0.5", {-0.6f, -0.8f, 0, 0.8f, -0.6f, 0, 0, 0, 1, 0, 0, 0}}}},
    {"LooksAhead", Follow("0 0 0 0  1 0 0 0  2 -1 1 0", "rot_", "Advance='1'"), "rot_", {{"@wait 0.5", {0, 0, -45}}}},
    {"OwnFront", Follow("0 0 0 0  1 1 -1 0", "rot_", "Front='0 2 0'"), "rot_", {{"@wait 0.5", {0, 0, 45}}}},
    {"AlongTheFrontKeepsThePlace",
     Follow("0 0 0 0  1 1 0 0", "mcat"),
     "mcat",
     {{"SetProperty(box,loc_,1 2 3)\n@wait 0.5", {-1, 0, 0, 0, 1, 0, 0, 0, -1, 1, 2, 3}}}},
};

class Plays : public ::testing::TestWithParam<Playback> {};

TEST_P(Plays, AsWritten) {
  const Playback& playback = GetParam();
  TestPlayer player(Scene(playback.elements, playback.version));
  for (const Step& step : playback.steps) {
    // Without this check a scene or script that was misread would show just as a wrong number
    // below.
    EXPECT_THAT(player.Run(step.script), ::testing::Not(::testing::HasSubstr("XMLErrors")));
    EXPECT_THAT(Read(player, "box", playback.property), IsNear(step.value)) << "after " << step.script;
  }
}

const auto kByName = ::testing::PrintToStringParamName();
INSTANTIATE_TEST_SUITE_P(Interpolator, Plays, ::testing::ValuesIn(kInterpolators), kByName);
INSTANTIATE_TEST_SUITE_P(Key, Plays, ::testing::ValuesIn(kKeys), kByName);
INSTANTIATE_TEST_SUITE_P(Clock, Plays, ::testing::ValuesIn(kClocks), kByName);
INSTANTIATE_TEST_SUITE_P(Alignment, Plays, ::testing::ValuesIn(kAlignment), kByName);

TEST(Playback, EachTargetStartsFromItsOwnValue) {
  TestPlayer player(Scene(R"(
      <KLRTimeElem Type='Keyframe' Name='clip' On='0' AutoStop='1'>
        <Target Name='box' Property='loc_' Timeline='lift'/> <Target Name='ball' Property='loc_' Timeline='lift'/>
        <Time KeyTimes='0 1'/> <Timeline Name='lift' Type='3D'>* +[0 2 0]</Timeline>
      </KLRTimeElem>)"));
  // The ball is moved before the trigger, since `*` captures at the start. Both targets share one
  // track but not the captured key: halfway through a lift of 2, box goes from 0 to 1 and ball
  // from 5 to 6.
  player.Run("SetProperty(ball,loc_,5 5 5)\nTriggerAnimation(clip)\n@settle\n@wait 0.5");
  EXPECT_THAT(Read(player, "box", "loc_"), IsNear({0, 1, 0}));
  EXPECT_THAT(Read(player, "ball", "loc_"), IsNear({5, 6, 5}));
  EXPECT_EQ(player.Get("clip", "runs"), "1");
  // That makes 1.5 in all, past the last key at 1, so the group has stopped by itself.
  player.Run("@wait 1");
  EXPECT_EQ(player.Get("clip", "runs"), "0");
}

TEST(Playback, TheCameraGoesHomeInASecondAndAHalf) {
  TestPlayer player(Scene("<KLRCamera OrbitDist='4'/>"));
  player.Run(
      "SetProperty(KLRCamera,orbd,10)\nSetProperty(KLRCamera,rot_,0 30 "
      "0)\nTriggerAnimation(KLRCameraHome)\n@settle\n@wait 0.5");
  // 0.5 is a third of the way: 10 - 6 / 3 = 8, and 30 degrees have come down to 20.
  EXPECT_THAT(Read(player, "KLRCamera", "orbd"), IsNear({8}));
  EXPECT_THAT(Read(player, "KLRCamera", "rot_"), IsNear({0, 20, 0}));
  // At 1.7 the animator has finished, so the rotation written then must stay at 5; one still
  // running would overwrite it.
  player.Run("@wait 1.2\nSetProperty(KLRCamera,rot_,0 5 0)\n@wait 0.2");
  EXPECT_THAT(Read(player, "KLRCamera", "orbd"), IsNear({4}));
  EXPECT_THAT(Read(player, "KLRCamera", "rot_"), IsNear({0, 5, 0}));
}

}  // namespace
}  // namespace dioramix::testing
