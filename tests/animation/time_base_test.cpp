/*
 * Runs trees of time nodes and checks how parent time becomes local time, how signals, ticks and
 * render passes spread to children, and how child and target lists stay consistent. Nodes move by
 * the difference between successive parent times, so the first advance after a reset merely sets
 * the origin. Properties and commands go by four-character codes and end in the same state as the
 * direct calls. Trees may share nodes but must not contain cycles.
 */
#include "animation/time_base.h"

#include <limits>

#include "animation/time_map.h"
#include "animation/time_normalize.h"
#include "animation_fixture.h"
#include "component/property_commands.h"
#include "component/repository.h"

namespace dioramix {
namespace {

using ::testing::ElementsAre;

/// Counts its turns, and always reports a change.
class Probe : public KLRTimeBase {
 public:
  // Nonzero after the increment, so the call counts and reports a change in one.
  bool Tick(IRasterDevice*, float) override { return ++ticks; }
  bool Render(IRasterDevice*, float, FramePass) override { return ++renders; }

  int32_t ticks = 0;
  int32_t renders = 0;
};

template <class T = KLRTimeBase>
ComPtr<T> Running(IKLRTimeBase* parent = nullptr) {
  ComPtr<T> node = MakeObject<T>();
  node->SetRunning(true);
  if (parent) parent->AddChild(node.Get());
  return node;
}

std::vector<FourCC> FirstIds(IKLRComponent& component, int32_t count) {
  std::vector<FourCC> ids;
  for (int32_t i = 0; i < count; ++i) ids.push_back(component.GetPropertyId(i));
  return ids;
}

using TimeBaseTest = AnimationTest;

// After the reset, 3 is the origin and 5 gives 2. In reverse the next second takes it back to 1,
// and the nudge of 0.5 follows the direction too, down to 0.5.
TEST_F(TimeBaseTest, FollowsItsParentThroughReverseStopPauseAndNudge) {
  const auto node = Running();
  const auto at = [&](float time) { return node->AdvanceTime(time), node->GetLocalTime(); };
  node->Reset(false);
  EXPECT_EQ(at(3), 0);
  EXPECT_EQ(at(5), 2);
  node->SetValue("pdir"_cc, 1);
  EXPECT_EQ(at(6), 1);
  node->SetValue("tinc"_cc, 0.5f);
  EXPECT_EQ(at(6), 0.5f);
  node->SetValue("pdir"_cc, 0);

  // The low byte of 0x100 is zero, and the node stops. It still takes note of time 10, so going on
  // at 11 adds 1 to the 0.5 and not 5.
  node->SetValue("runs"_cc, 0x100);
  EXPECT_FALSE(node->AdvanceTime(10));
  node->SetValue("clps"_cc, 0);
  EXPECT_EQ(at(11), 1.5f);

  // Pausing gives up the offset: local time stays at 11, the parent's last time, and afterwards
  // equals the parent's 16.
  node->SetValue("paus"_cc, 1);
  EXPECT_EQ(at(15), 11);
  node->SetValue("paus"_cc, 0);
  EXPECT_EQ(at(16), 16);

  EXPECT_FALSE(node->SetValue("time"_cc, std::numeric_limits<float>::infinity()));
  EXPECT_EQ(node->GetValue<float>("time"_cc), 16);
}

TEST_F(TimeBaseTest, OnlyARewindTicksTheChildrenOfAStoppedNode) {
  const auto node = MakeObject<KLRTimeBase>();
  const auto probe = Running<Probe>(node.Get());
  node->Reset(false);
  EXPECT_FALSE(node->Tick(nullptr, 1));
  // The rewind lets a single tick through to the children, even though the node is stopped; the
  // next one is held back again.
  EXPECT_TRUE(node->SetValue("ccmd"_cc, "rwnd"_cc));
  EXPECT_TRUE(node->Tick(nullptr, 2));
  EXPECT_FALSE(node->Tick(nullptr, 3));
  EXPECT_EQ(probe->ticks, 1);
}

TEST_F(TimeBaseTest, SignalsReachTheRightPartOfTheTree) {
  const auto root = MakeObject<KLRTimeBase>();
  const auto child = Running(root.Get());
  const auto grandchild = Running(child.Get());
  const auto running = [&] { return std::vector{root->IsRunning(), child->IsRunning(), grandchild->IsRunning()}; };

  EXPECT_TRUE(root->SetValue("strt"_cc, 0));
  // Stops the direct children, and the grandchild goes on running. The trigger below goes all the
  // way down, starts each node and leaves a rewind pending.
  EXPECT_TRUE(root->SetProperty("stpc"_cc, {}));
  EXPECT_THAT(running(), ElementsAre(false, false, true));
  grandchild->SetValue("stop"_cc, 1);
  EXPECT_TRUE(root->SetProperty("trgr"_cc, {}));
  EXPECT_THAT(running(), ElementsAre(true, true, true));
  EXPECT_TRUE(grandchild->TestFlag(TimeFlag::RewindPending));
  // Clearing stops the nodes below and empties their own child lists as well, while the root keeps
  // running.
  root->ClearChildren();
  EXPECT_THAT(running(), ElementsAre(true, false, false));
  EXPECT_EQ(child->GetChildCount(), 0);

  // A command must not carry itself, and a property that is no signal is refused too.
  EXPECT_FALSE(root->SetValue("ccmd"_cc, "ccmd"_cc));
  EXPECT_FALSE(root->SetValue("ccmd"_cc, "pdir"_cc));
}

TEST_F(TimeBaseTest, RenderPassesSelectChildrenByTheirFlags) {
  const auto root = Running();
  const auto before = Running<Probe>(root.Get());
  const auto after = Running<Probe>(root.Get());
  before->SetFlag(TimeFlag::PreAnimator, true);
  after->SetFlag(TimeFlag::PostAnimator, true);
  for (const FramePass pass : {FramePass::Animate, FramePass::Background, FramePass::Foreground, FramePass::Refined}) {
    EXPECT_TRUE(root->Render(nullptr, 0, pass));
  }
  // Two and three renders in four passes mean that at least one pass reaches both children.
  EXPECT_EQ(before->renders, 2);
  EXPECT_EQ(after->renders, 3);
}

TEST_F(TimeBaseTest, ChildrenAreEditedByCommandAndFiledWithAnOwner) {
  const auto repository = MakeObject<KLRRepository>();
  const auto root = Running();
  const auto first = Running(root.Get());
  root->SetOwner(repository.Get());
  EXPECT_EQ(first->GetOwner(), repository.Get());

  const auto second = Running();
  // The second argument has to be a repository; another time node in its place makes the command
  // fail.
  EXPECT_FALSE(SendCommand(*root, "tbac"_cc, {ObjectArg(*second), ObjectArg(*first)}));
  EXPECT_TRUE(SendCommand(*root, "tbac"_cc, {ObjectArg(*second), ObjectArg(*repository)}));
  EXPECT_EQ(second->GetOwner(), repository.Get());

  // The list grows to first, second and two empty places, and the last one then receives first
  // again. Removing first takes out both entries and leaves second and one empty place.
  int32_t count = 4;
  EXPECT_TRUE(root->DoCommand(nullptr, property_command::kSetElementCount, "chld"_cc, &count));
  IUnknown* element = first.Get();
  EXPECT_TRUE(root->SetArrayElement("chld"_cc, 3, BytesOf(element)));
  EXPECT_TRUE(root->RemoveChild(first.Get()));
  EXPECT_EQ(root->GetChildCount(), 2);
  EXPECT_EQ(root->GetChildTime(0), second.Get());
  EXPECT_EQ(root->GetChildTime(1), nullptr);
  repository->Clear();
}

TEST_F(TimeBaseTest, RefusesToBecomeItsOwnDescendant) {
  const auto root = Running();
  const auto child = Running(root.Get());
  const auto grandchild = Running(child.Get());
  EXPECT_FALSE(grandchild->AddChild(grandchild.Get()));
  EXPECT_FALSE(grandchild->AddChild(root.Get()));
  IUnknown* element = root.Get();
  // Writing an array element is another way to add a child, so it needs the same check for cycles.
  EXPECT_FALSE(child->SetArrayElement("chld"_cc, 0, BytesOf(element)));
  // The grandchild now has two parents, which is allowed because no node ends up below itself.
  EXPECT_TRUE(root->AddChild(grandchild.Get()));
}

TEST_F(TimeBaseTest, WalksOfAbsurdlyDeepAndSharedTreesEnd) {
  std::vector<ComPtr<KLRTimeBase>> chain{Running()};
  for (int32_t i = 0; i < 100'000; ++i) {
    chain.push_back(Running(chain.back().Get()));
    // Each node is entered twice with its parent, so the number of paths doubles at each level. A
    // walk without a limit would neither end in useful time nor fit on the stack, yet level 100
    // must still get its time.
    chain[i]->AddChild(chain.back().Get());
  }
  EXPECT_FALSE(chain[0]->Tick(nullptr, 1));
  EXPECT_EQ(chain[100]->GetLocalTime(), 1);
  // The vector still holds a reference to each node, so unlinking them here destroys none.
  for (const auto& node : chain) node->ClearChildren();
}

TEST_F(TimeBaseTest, AnimatorKeepsTargetsAndTheirValuesTogether) {
  const auto animator = MakeObject<KLRBaseAnimator>();
  const auto first = MakeObject<Puppet>();
  const auto second = MakeObject<Puppet>();
  const uint32_t value = 7;
  // The value must be unsigned; the same bits passed as a signed integer are refused. A target
  // description is refused if it has a name.
  EXPECT_FALSE(SendCommand(*animator, "tap_"_cc, {ObjectArg(*first), {&value, property_type::kInt}}));
  EXPECT_TRUE(SendCommand(*animator, "tap_"_cc, {ObjectArg(*first), {&value, property_type::kUint}}));
  EXPECT_FALSE(animator->SetValue("trgt"_cc, KLRTargetDesc{"named", second.Get(), 8}));
  EXPECT_TRUE(animator->SetValue("trgt"_cc, KLRTargetDesc{{}, second.Get(), 9}));

  IKLRAnimator& list = *AsAnimator(animator.Get());
  EXPECT_FALSE(list.RemoveTargetAt(2));
  // Object and value move up together: second comes to index 0 and brings its 9 along.
  EXPECT_TRUE(list.RemoveTargetAt(0));
  EXPECT_EQ(list.GetTargetInt(0), 9u);
  EXPECT_EQ(animator->GetValue<KLRTargetDesc>("trgt"_cc)->object, second.Get());
  animator->ClearChildren();
  EXPECT_EQ(list.GetTargetCount(), 0);
  EXPECT_EQ(AsAnimator(Running().Get()), nullptr);
}

TEST_F(TimeBaseTest, EachClassListsItsOwnPropertiesFirst) {
  // The order runs from the key track through the animator to the time node and its base. A class
  // can also list places without a property, as the normalizer does with its first two.
  EXPECT_THAT(FirstIds(*Empty("1D"), 8),
              ElementsAre("kedt"_cc, "anit"_cc, "trgt"_cc, "runs"_cc, "clps"_cc, "strt"_cc, "stop"_cc, "name"_cc));
  EXPECT_THAT(FirstIds(*MakeObject<KLRTimeNormalize>(), 3), ElementsAre(kNoProperty, kNoProperty, "runs"_cc));
}

TEST_F(TimeBaseTest, TimeMapScalesStepsAndIgnoresPause) {
  const auto map = Running<KLRTimeMap>();
  map->AdvanceTime(1);
  map->SetValue("slop"_cc, -4.0f);
  map->SetValue("paus"_cc, 1);
  // Half a second at slope -4 is -2, and from 1 that leads to -1, although the node is paused. The
  // new slope acts on the step and not on the time already gone.
  map->AdvanceTime(1.5f);
  EXPECT_EQ(map->GetLocalTime(), -1);
  map->ClearTime();
  EXPECT_EQ(map->GetValue<float>("slop"_cc), 1);
}

TEST_F(TimeBaseTest, NormalizerGivesThePhaseUntilItsLoopsRunOut) {
  const auto phase = Running<KLRTimeNormalize>();
  EXPECT_FALSE(phase->AdvanceTime(1));
  phase->SetPeriod(2);
  // The advance to 1 set the origin even without a period. From there 2.5 seconds are 1.25
  // periods, which leaves the phase 0.25.
  EXPECT_TRUE(phase->AdvanceTime(3.5f));
  EXPECT_EQ(phase->GetLocalTime(), 0.25f);
  phase->SetLoopCount(1);
  // At 6 the single loop has run out, and the step to the final phase 1 still counts as a change;
  // after that nothing changes.
  EXPECT_TRUE(phase->AdvanceTime(6));
  EXPECT_FALSE(phase->AdvanceTime(7));
  EXPECT_EQ(phase->GetLocalTime(), 1);
}

}  // namespace
}  // namespace dioramix
