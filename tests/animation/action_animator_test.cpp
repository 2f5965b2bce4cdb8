/*
 * Drives an action animator by hand and reads what fired from a text log. Make adds one note per
 * time, and a note adds its letter to the log when it is executed. Play and the wrap helper take
 * the log and leave it empty, so an expected string covers just one call, while the animator keeps
 * its position from one call to the next.
 */
#include "animation/action_animator.h"

#include "loader/loader_fixture.h"

namespace dioramix::testing {
namespace {

class Note : public Implements<Note, IKLRAction> {
 public:
  // Keeps a reference to the log, so the log has to outlive every animator that can still execute
  // the note.
  Note(std::string& log, char letter) : log_(log), letter_(letter) {}

  ResultCode Execute(KLRScriptContext&, KLRScene*) override {
    log_ += letter_;
    return kOk;
  }

 private:
  std::string& log_;
  char letter_;
};

class ActionAnimatorTest : public LoaderFixture {
 protected:
  /// Its keys are named a, b, c, ... in the order given.
  ComPtr<ActionAnimator> Make(const std::vector<float>& times) {
    const auto actions = MakeObject<ActionAnimator>();
    actions->TakeService(scene.Get(), ComponentService::Scene);
    char letter = 'a';
    for (const float time : times) {
      // The local pointer goes at the end of each turn, so the note lives on only through a
      // reference that the animator holds.
      const auto note = MakeObject<Note>(log, letter++);
      EXPECT_TRUE(actions->SetValue("akey"_cc, ActionKey{time, note.Get(), nullptr}));
    }
    actions->SetRunning(true);
    actions->Reset(false);
    return actions;
  }

  /// What fires on each tick, as "a|bc||".
  std::string Play(ActionAnimator& actions, const std::vector<float>& times) {
    for (const float time : times) {
      actions.Tick(nullptr, time);
      log += '|';
    }
    return std::exchange(log, {});
  }

  std::string log;
};

TEST_F(ActionAnimatorTest, FiresTheKeysThatItPasses) {
  EXPECT_EQ(Play(*Make({1, 2, 3}), {0, 2.5f, 1.5f}), "a|b||");
  // With several keys the first tick at 0 already fires a. Turning back leaves out the key that
  // fired last: from 3.5 to 1.5 gives b, not c.
  EXPECT_EQ(Play(*Make({1, 2, 3}), {0, 3.5f, 1.5f}), "a|bc|b|");
  EXPECT_EQ(Play(*Make({1}), {0, 0.99999f, 2, 0.5f, 0.2f, 1.5f}), "|a||a||a|");
}

TEST_F(ActionAnimatorTest, SortsItsKeysAndReplacesOneOfTheSameTime) {
  // Times 0.00005 apart count as the same: e takes the place of a, and d that of b, which leaves
  // c, e, d and a duration of 2.00005.
  const ComPtr<ActionAnimator> actions = Make({1, 2, 0.5f, 2.00005f, 0.99995f});
  EXPECT_FALSE(actions->AddKey({.time = NAN}));
  EXPECT_EQ(Play(*actions, {0, 5}), "c|ed|");
  EXPECT_EQ(actions->GetValue<float>("durt"_cc), 2.00005f);
  EXPECT_FALSE(actions->SetValue("durt"_cc, 1.0f));
}

TEST_F(ActionAnimatorTest, AWrapFinishesTheLoopAndReplaysABoundedNumber) {
  const ComPtr<ActionAnimator> actions = Make({1, 2, 3});
  const auto wrap = [&](WrapDirection direction, uint32_t loops) {
    EXPECT_TRUE(actions->DoCommand(nullptr, kLoopWrappedCommand, static_cast<uint32_t>(direction), loops));
    return std::exchange(log, {});
  };
  Play(*actions, {0, 2.5f});
  // c finishes the current loop, and two whole loops follow.
  EXPECT_EQ(wrap(WrapDirection::PastEnd, 2), "cabcabc");
  // The sum of steps may land just below 0, which is no turn backward.
  EXPECT_EQ(Play(*actions, {-1e-6f, 2.5f}), "a|b|");
  EXPECT_EQ(wrap(WrapDirection::PastStart, 1), "acba");
  // No tick came since the last wrap, so no rest of a loop adds to the bounded count.
  EXPECT_EQ(wrap(WrapDirection::PastStart, 0xFFFFFFFF).size(), 3u * KLRKeyGroup::kMaxReplays);
}

TEST_F(ActionAnimatorTest, HandsOutKeysWithACopyOfTheirParameters) {
  const ComPtr<ActionAnimator> actions = Make({});
  const auto note = MakeObject<Note>(log, 'n');
  const auto parameters = MakeObject<KLRPropertyList>();
  parameters->AddText("Target", "box");
  actions->AddKey({4, note.Get(), parameters.Get()});

  ActionKey key;
  EXPECT_FALSE(actions->GetArrayElement("gkey"_cc, 1, WritableBytesOf(key)));
  ASSERT_TRUE(actions->GetArrayElement("gkey"_cc, 0, WritableBytesOf(key)));
  const auto action = ComPtr<IKLRAction>::Adopt(key.action);
  const auto copy = ComPtr<KLRPropertyList>::Adopt(key.parameters);
  EXPECT_EQ(action.Get(), note.Get());
  EXPECT_NE(copy.Get(), parameters.Get());
  EXPECT_TRUE(copy->Find("Target"));
}

}  // namespace
}  // namespace dioramix::testing
