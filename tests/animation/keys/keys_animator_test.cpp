/*
 * Drives key tracks through ticks, direct evaluation and edits, and reads the outcome from
 * puppets, whose fields receive the animated values. Unless times are given, Track puts its keys
 * at 0, 1, 2 and so on, so expected values follow by linear interpolation. A puppet's real starts
 * at -1, and finding -1 afterwards means that nothing was written. Where a track is edited by
 * hand, Prepare has to run before the next Animate for the new sums to show.
 */
#include "animation/keys/keys_animator.h"

#include <limits>

#include "../animation_fixture.h"
#include "animation/interpolators/basic_interpolators.h"
#include "animation/keys/numeric_key.h"
#include "animation/keys/texture_key.h"

namespace dioramix {
namespace {

using ::testing::ElementsAre;
using ::testing::FloatEq;
using ::testing::Pointwise;

using KeysAnimatorTest = AnimationTest;

// The three keys span two units of time, which the play duration stretches or squeezes: with 4
// seconds a cycle, second 1 is key time 0.5 and gives 5. At the end local time is held and later
// ticks move it by their difference. In the first case it rests at 2, and going from 3 back to 2
// gives key time 1 and the value 10. A clamp of 0 repeats without end, and a duration of 0 writes
// nothing.
TEST_F(KeysAnimatorTest, PlaysItsCycles) {
  const struct {
    int32_t cycles;
    float seconds;
    std::vector<float> times;
    std::vector<float> values;
  } cases[] = {
      {1, 2, {0.5f, 2.5f, 3, 2}, {5, 20, 20, 10}},
      {2, 2, {2.5f, 4.5f, 2, -0.5f}, {5, 20, 15, 0}},
      {0, 2, {2, 2.5f, 4.5f, 3}, {20, 5, 5, 20}},
      {1, 4, {1, 2, 3, 5}, {5, 10, 15, 20}},
      {0, 1, {0.5f, 1.25f}, {10, 5}},
      {1, 0, {1}, {-1}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(&test - cases);
    // Built anew for each case, since local time carries over from tick to tick.
    const auto keys = Track("1D", "[0] [10] [20]");
    const auto puppet = AddPuppet(*keys, "real"_cc);
    keys->SetClamp(test.cycles);
    keys->SetPlayDuration(test.seconds);
    std::vector<float> values;
    for (const float time : test.times) {
      keys->Tick(nullptr, time);
      values.push_back(puppet->real);
    }
    EXPECT_THAT(values, Pointwise(FloatEq(), test.values));
  }
}

TEST_F(KeysAnimatorTest, RestsAtItsEndAndReplaysOnlyTheLastCycleOnTrigger) {
  const auto keys = Track("1D", "[0] [10]");
  keys->SetClamp(2);
  // A step of half a millisecond is too short to be reported as a change.
  EXPECT_FALSE(keys->Tick(nullptr, 0.0005f));
  EXPECT_TRUE(keys->Tick(nullptr, 1.5f));
  EXPECT_TRUE(keys->Tick(nullptr, 2.5f));
  // Both cycles are over at 2, so there is nothing new to report, yet the track goes on running.
  EXPECT_FALSE(keys->Tick(nullptr, 3));
  EXPECT_TRUE(keys->IsRunning());

  // After either signal the tick at 10 is the new start, and 1.5 seconds pass until 11.5. The
  // trigger leaves one cycle of length 1, which has ended at 1. The reset gives both cycles back,
  // so the same 1.5 seconds lie 0.5 into the second.
  for (const auto& [signal, time] : {std::pair("trgr"_cc, 1.0f), std::pair("rst_"_cc, 0.5f)}) {
    keys->SetProperty(signal, {});
    keys->Tick(nullptr, 10);
    keys->Tick(nullptr, 11.5f);
    EXPECT_EQ(keys->GetLocalTime(), time);
  }
}

TEST_F(KeysAnimatorTest, FindsTheSegmentOfATime) {
  // Two keys share time 2. Just before it the track runs towards 20, and from 2 on it starts at
  // 40, the later of the two.
  const auto keys = Track("1D", "[10] [20] [40] [50]", {1, 2, 2, 3});
  EXPECT_EQ(keys->Evaluate<float>(0.5f), std::nullopt);
  EXPECT_EQ(keys->Evaluate<float>(std::numeric_limits<float>::quiet_NaN()), std::nullopt);
  EXPECT_EQ(keys->Evaluate<float>(1.5f), 15);
  EXPECT_EQ(keys->Evaluate<float>(2), 40);
  EXPECT_EQ(keys->Evaluate<float>(9), 50);
  // At 4 frames a second the time drops to the frame below: 1.4 becomes 1.25, a quarter of the way
  // from 10 to 20.
  keys->SetFrameRate(4);
  EXPECT_EQ(keys->Evaluate<float>(1.4f), 12.5f);
}

TEST_F(KeysAnimatorTest, WithoutTweeningReportsOnlyPassedKeys) {
  const auto keys = Track("1D", "[1.5] s[7.5]");
  const auto puppet = AddPuppet(*keys, "int_"_cc);
  // Without tweening a value is written when a key is passed, so 0.9 reports nothing after 0.2.
  // The integer target gets 1.5 and 7.5 cut to 1 and 7.
  keys->SetTween(false);
  EXPECT_TRUE(keys->Animate(0.2f));
  EXPECT_FALSE(keys->Animate(0.9f));
  EXPECT_EQ(puppet->integer, 1);
  EXPECT_TRUE(keys->Animate(1));
  EXPECT_EQ(puppet->integer, 7);
}

TEST_F(KeysAnimatorTest, InsertsInOrderAndReplacesAllButTheLastKey) {
  // The 5 replaces the 1 at time 1, but the 6 meets the last key at time 3 and is added behind it.
  // That exception is what lets a track jump at its end while it is being read.
  const auto keys = Track("1D", "[1] [2] [3] [4] [5] [6]", {1, 3, 0, 2, 1, 3});
  std::vector<float> values;
  for (int32_t i = 0; i < keys->GetKeyCount(); ++i) values.push_back(keys->GetKey(i)->AsNumeric()->GetValue()[0]);
  EXPECT_THAT(values, ElementsAre(3, 5, 4, 2, 6));
  EXPECT_FALSE(Read(*keys, "[7]", {std::numeric_limits<float>::infinity()}));
}

TEST_F(KeysAnimatorTest, RelativeKeysAccumulate) {
  EXPECT_EQ(Track("1D", "+[5] +[2] +[1]")->Evaluate<float>(2), 8);
  // An Int track does not blend: at 1.9 it still holds -3 + -4, though the next key is close.
  EXPECT_EQ(Track("Int", "[-3] +[-4] s[9]")->Evaluate<int32_t>(1.9f), -7);
  EXPECT_EQ(Track("RECT", "[1 2 3 4] +[1 1 1 1]")->Evaluate<FloatRect>(1), (FloatRect{2, 3, 4, 5}));
  // Relative turns are multiplied, and the sign of z tells in which order; the other order would
  // give 1.
  EXPECT_THAT(*Track("QUAT", "[1 0 0 0] +[0 1 0 0]")->Evaluate<Quat>(1), IsCloseTo(Quat{0, 0, -1, 0}));
}

TEST_F(KeysAnimatorTest, EachTargetCapturesItsOwnValues) {
  const auto keys = Track("1D", "*ab +[10] *cd");
  const auto first = AddPuppet(*keys, "real"_cc);
  const auto second = AddPuppet(*keys, "int_"_cc);
  // The comma runs Animate first, so the pair holds the values it has just written.
  const auto at = [&](float time) { return keys->Animate(time), std::pair(first->real, second->integer); };
  first->real = 1;
  second->integer = 100;
  // Captures the current 1 and 100 for the key ab. The key cd has captured nothing yet and counts
  // as 0 for both targets.
  EXPECT_TRUE(keys->SetValue("lodw"_cc, "ab"_cc));
  EXPECT_EQ(at(2), std::pair(0.0f, 0));
  // Halfway between the captured value and that value plus 10: 1 and 11 give 6, 100 and 110 give
  // 105.
  EXPECT_EQ(at(0.5f), std::pair(6.0f, 105));

  // Now cd takes 6 and 105, the values left by the last Animate, and the new key adds 2 to each.
  EXPECT_TRUE(keys->SetValue("lodw"_cc, "cd"_cc));
  EXPECT_TRUE(Read(*keys, "+[2]", {3}));
  keys->Prepare();
  EXPECT_EQ(at(3), std::pair(8.0f, 107));
  // With cd gone the +2 rests on the +10 key instead: 1 + 10 + 2 is 13, and 100 + 10 + 2 is 112.
  keys->RemoveKeyAt(2);
  keys->Prepare();
  EXPECT_EQ(at(3), std::pair(13.0f, 112));

  // One target whose property cannot be read is enough to make the capture fail.
  AddPuppet(*keys, "none"_cc);
  EXPECT_FALSE(keys->CaptureKeyValues());
}

TEST_F(KeysAnimatorTest, SplittingKeepsTheValueThere) {
  const auto keys = Track("1D", "+[2] +[8]");
  // A key already stands at 1, so this succeeds without adding another. The split at 0.5 brings
  // the count to 3, and the 6 found there, between 2 and 10, has to outlast KeyChanged.
  EXPECT_TRUE(keys->SplitAt(1));
  EXPECT_TRUE(keys->SplitAt(0.5f));
  keys->KeyChanged(1);
  EXPECT_EQ(keys->GetKeyCount(), 3);
  EXPECT_EQ(keys->Evaluate<float>(0.5f), 6);

  const auto turn = Track("R3D", "[0 0 0] [0 0 60]");
  EXPECT_NEAR(turn->CreateKeyAt(0.5f)->AsNumeric()->GetValue()[2], 30, 0.001f);
  EXPECT_EQ(turn->CreateKeyAt(5)->AsNumeric()->GetValue()[2], 60);
  EXPECT_FALSE(Empty("1D")->SplitAt(0));
}

TEST_F(KeysAnimatorTest, NumbersAreNeverTakenForAddresses) {
  const auto pairs = Track("2D", "[1 2]");
  // Two floats take eight bytes, as many as a 64-bit pointer, so a check by size alone would let
  // numbers through as an address. Rect is accepted for quaternions because both are four floats.
  for (const FourCC type : {"ptr_"_cc, "unkn"_cc, "pixb"_cc, "real"_cc}) {
    EXPECT_FALSE(pairs->SetValue("kedt"_cc, type));
  }
  EXPECT_FALSE(Empty("2D")->SetValueType(property_type::kPointer));
  EXPECT_TRUE(Empty("Texture")->SetValueType(property_type::kPointer));
  EXPECT_TRUE(Track("QUAT", "[0 0 0 1]")->SetValueType(property_type::kRect));

  const auto step = MakeObject<KLRStepInterpolator>();
  EXPECT_FALSE(pairs->InsertKey(*MakeObject<KLRTxtKey>(), *step));
  const auto pictures = Empty("Texture");
  pictures->SetValue("anit"_cc, KeyKind::Point2);
  EXPECT_FALSE(Read(*pictures, "[1 2]"));

  const auto untyped = MakeObject<KLRKeysAnimator>();
  // The first key settles what an untyped track takes; after a key of two reals, quaternion and
  // texture keys are refused.
  EXPECT_TRUE(SendCommand(*untyped, "akai"_cc, {ObjectArg(*MakeObject<KLR2RealKey>()), ObjectArg(*step)}));
  EXPECT_FALSE(untyped->InsertKey(*MakeObject<KLRQuatKey>(), *step));
  EXPECT_FALSE(untyped->InsertKey(*MakeObject<KLRTxtKey>(), *step));
  EXPECT_FALSE(untyped->Animate(0));
}

TEST_F(KeysAnimatorTest, TakesATypeOfUnknownSizeAndThenWritesNothing) {
  EXPECT_TRUE(Empty("2D")->SetValueType("what"_cc));
  const auto keys = Track("1D", "[0] [10]");
  const auto puppet = AddPuppet(*keys, "real"_cc);
  const auto step = MakeObject<KLRStepInterpolator>();
  // The type itself is accepted and can be read back, but Animate then fails and leaves the puppet
  // at -1. Setting the type to real again brings the value 5 back, so the keys have not suffered.
  for (const FourCC type : {"str_"_cc, "what"_cc}) {
    EXPECT_TRUE(keys->SetValue("kedt"_cc, type));
    EXPECT_EQ(keys->GetValueType(), type);
    EXPECT_FALSE(keys->Animate(0.5f));
    EXPECT_EQ(puppet->real, -1);
  }
  // Keys still have to be like the first.
  EXPECT_FALSE(keys->InsertKey(*MakeObject<KLR3RealKey>(), *step));
  const auto late = MakeObject<KLR1RealKey>();
  late->SetTime(2);
  EXPECT_TRUE(keys->InsertKey(*late, *step));

  EXPECT_TRUE(keys->SetValueType(property_type::kReal));
  EXPECT_TRUE(keys->Animate(0.5f));
  EXPECT_EQ(puppet->real, 5);
}

TEST_F(KeysAnimatorTest, MayTriggerItself) {
  const auto keys = Track("Int", "[1] [1]");
  // The track is its own target, so the write happens in the middle of its own tick. The reset is
  // left pending, not carried out at once.
  keys->AddTarget(keys.Get(), "trgr"_cc);
  EXPECT_TRUE(keys->Tick(nullptr, 0.5f));
  EXPECT_TRUE(keys->TestFlag(TimeFlag::ResetPending));
  // Takes the track out of its own target list before the last outside pointer to it goes.
  keys->ClearTargets();
}

TEST_F(KeysAnimatorTest, KeysAreReadAndCopiedThroughTheirProperties) {
  const auto key = MakeObject<KLR3RealRelKey>();
  const uint32_t version = key->GetVersion();
  // A single float does not fit a value of three, so it is refused. The version counts changes of
  // the value: neither the failed write nor the new time moves it.
  EXPECT_FALSE(key->SetValue("keyd"_cc, 1.0f));
  EXPECT_TRUE(key->SetValue("time"_cc, 2.0f));
  EXPECT_EQ(key->GetVersion(), version);
  EXPECT_TRUE(key->SetValue("keyd"_cc, Point3{1, 2, 3}));
  EXPECT_NE(key->GetVersion(), version);

  const ComPtr<KLRKey> clone = key->Clone();
  EXPECT_EQ(clone->GetPropertySize("keyd"_cc), 12);
  EXPECT_EQ(clone->GetValue<Point3>("keyd"_cc), (Point3{1, 2, 3}));
  EXPECT_EQ(clone->GetTime(), 2);
  EXPECT_TRUE(clone->IsRelative());
}

}  // namespace
}  // namespace dioramix
