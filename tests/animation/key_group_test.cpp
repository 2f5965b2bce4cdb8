/*
 * Ticks key groups by hand to check how they map time onto their members. The first test reads a
 * stretched track through a puppet. The second gives each case a new group with a listener of two
 * seconds, advances it through a list of times, and compares the wraps that the listener wrote
 * down.
 */
#include "animation/key_group.h"

#include "animation_fixture.h"

namespace dioramix {
namespace {

using Wraps = std::vector<std::pair<WrapDirection, uint32_t>>;

/// Stands in for an action animator of two seconds.
class WrapListener : public Component<WrapListener, KLRTimeBase> {
 public:
  // The group takes in just certain members, and refuses a bare time base, so the listener goes by
  // the type code of an action animator.
  static constexpr FourCC kTypeCode = kActionAnimatorTypeCode;
  static PropertyRows Properties() {
    const auto duration = [](Self&) { return 2.0f; };
    return {Row::Value<float>("durt"_cc, duration, nullptr)};
  }

  bool DoCommand(Word, FourCC command, Word param, Word data) override {
    if (command == kLoopWrappedCommand) wraps.emplace_back(static_cast<WrapDirection>(param.Number()), data.Number());
    return true;
  }

  Wraps wraps;
};

using KeyGroupTest = AnimationTest;

TEST_F(KeyGroupTest, StretchesItsMembersStopsAtTheEndAndCapturesOnTrigger) {
  const auto group = MakeObject<KLRKeyGroup>();
  const auto keys = Track("1D", "* - [10]");
  const auto puppet = AddPuppet(*keys, "real"_cc);
  EXPECT_FALSE(group->AddChild(MakeObject<KLRTimeBase>().Get()));
  ASSERT_TRUE(group->AddChild(keys.Get()));
  group->SetValue("durt"_cc, 4.0f);
  group->SetFlag(TimeFlag::AutoStop, true);
  EXPECT_EQ(group->GetRate(), 0.5f);

  puppet->real = 2;
  // The trigger captures the current 2 as the first key. The first tick then sets the start at
  // 100, so at 101 the rate of 0.5 gives a local time of 0.5 out of 2, and 2 + 8 * 0.25 = 4.
  EXPECT_TRUE(group->SetProperty("trgr"_cc, {}));
  EXPECT_TRUE(group->Tick(nullptr, 100));
  EXPECT_FALSE(group->Tick(nullptr, 100.0001f));
  EXPECT_TRUE(group->Tick(nullptr, 101));
  EXPECT_FLOAT_EQ(puppet->real, 4);
  EXPECT_TRUE(group->Tick(nullptr, 105));
  EXPECT_EQ(puppet->real, 10);
  EXPECT_TRUE(group->IsRunning());
  // The tick that reached the end still counted as a change; it is the one after it that stops the
  // group.
  EXPECT_FALSE(group->Tick(nullptr, 106));
  EXPECT_FALSE(group->IsRunning());
}

TEST_F(KeyGroupTest, TellsItsMembersOfNoMoreLoopsThanThereAre) {
  using enum WrapDirection;
  // A wrap carries the number of loop borders crossed, less one. Going from 1.5 to 4.5 crosses
  // those at 2 and 4, so it reports 1 and ends at 4.5 - 4 = 0.5. A loop count of 0 repeats without
  // end in both directions, while other counts hold the time at their ends: with 3 loops, 50 stops
  // at the end of the third, two borders on.
  const struct {
    int32_t loops;
    std::vector<float> times;
    float groupTime;
    Wraps wraps;
  } cases[] = {
      {0, {1.5f, 4.5f}, 0.5f, {{PastEnd, 1}}},
      {0, {-4.5f}, 1.5f, {{PastStart, 2}}},
      {0, {1e30f}, 0, {{PastEnd, KLRKeyGroup::kMaxReplays}}},
      {1, {2.5f}, 2, {}},
      {1, {-1}, 0, {}},
      {3, {2.5f, 4.5f, 6.5f}, 2, {{PastEnd, 0}, {PastEnd, 0}}},
      {3, {50}, 2, {{PastEnd, 1}}},
      {3, {4.5f, 3.5f}, 1.5f, {{PastEnd, 1}, {PastStart, 0}}},
      {3, {4.5f, -50}, 0, {{PastEnd, 1}, {PastStart, 1}}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(&test - cases);
    const auto group = MakeObject<KLRKeyGroup>();
    const auto listener = MakeObject<WrapListener>();
    group->AddChild(listener.Get());
    group->DoCommand(nullptr, "kgcd"_cc, nullptr, 0);
    group->SetLoopCount(test.loops);
    for (const float time : test.times) group->AdvanceTime(time);
    EXPECT_EQ(group->GetLocalTime(), test.groupTime);
    EXPECT_EQ(listener->wraps, test.wraps);
  }
}

}  // namespace
}  // namespace dioramix
