/*
 * Runs the nodes of the time tree. AdvanceTime turns the parent's time into a node's local time,
 * and Tick and Render pass that on to the children. Reset and Rewind leave flags behind, which the
 * next advance carries out through RestartOrIdle, where the parent's time is known. ForEachChild
 * walks are bounded by Descent through counters that all nodes share, and InsertChild refuses
 * children that would close a loop. The properties and commands lead to these same methods.
 */
#include "animation/time_base.h"

#include <cmath>
#include <unordered_set>
#include <vector>

#include "animation/command_args.h"
#include "component/repository.h"

namespace dioramix {
namespace {

// Counts nested ForEachChild walks, not nodes.
constexpr int32_t kMaxWalkDepth = 256;
// Counts visits within one outermost walk. If each level lists the next one twice, 21 levels take
// 2 + 4 + ... + 2^21 = 2^22 - 2 visits and just fit; one more level does not.
constexpr int32_t kMaxWalkVisits = 1 << 22;

// Plain globals for the whole tree, so walks must stay on one thread.
int32_t walkDepth = 0;
int32_t walkVisits = 0;

// Also true if both are the same element. The search keeps its own stack instead of recursing, and
// enters a shared element once, so neither long chains nor doubling paths hurt it. An element
// without children is answered without allocating anything.
bool CanReach(const IKLRTimeBase& from, const IKLRTimeBase& goal) {
  if (from.GetChildCount() == 0) return &from == &goal;
  std::unordered_set<const IKLRTimeBase*> seen{&from};
  std::vector<const IKLRTimeBase*> pending{&from};
  while (!pending.empty()) {
    const IKLRTimeBase* node = pending.back();
    pending.pop_back();
    for (int32_t i = 0; i < node->GetChildCount(); ++i) {
      const IKLRTimeBase* child = node->GetChildTime(i);
      if (child && seen.insert(child).second) pending.push_back(child);
    }
  }
  return seen.contains(&goal);
}

// Elements need a flag to join the background, foreground and refined passes; the other passes
// take them all.
bool TakesPartIn(const IKLRTimeBase& element, FramePass pass) {
  switch (pass) {
    case FramePass::Background: return element.TestFlag(TimeFlag::PreAnimator);
    case FramePass::Foreground:
    case FramePass::Refined: return element.TestFlag(TimeFlag::PostAnimator);
    default: return true;
  }
}

using TimeRow = PropertiesOf<KLRTimeBase>;

template <class Get, class Set>
Property Switch(FourCC id, Get get, Set set) {
  return TimeRow::Value<int32_t>(id, get, [set](KLRTimeBase& self, int32_t value) { set(self, IsSwitchOn(value)); });
}

Property FlagSwitch(FourCC id, FlagMask flag) {
  return Switch(
      id, [flag](KLRTimeBase& self) { return self.TestFlag(flag); },
      [flag](KLRTimeBase& self, bool on) { self.SetFlag(flag, on); });
}

/// An integer that is there to be written: reading it succeeds and gives nothing.
template <class Set>
Property Signal(FourCC id, Set set) {
  const auto read = [](KLRTimeBase&, Bytes) {};
  return TimeRow::Raw(id, property_type::kInt, sizeof(int32_t), read, set);
}

/// A signal that `run` answers, unless it is written with 0.
template <class Run>
Property Button(FourCC id, Run run) {
  return Signal(id, [run](KLRTimeBase& self, ConstBytes value) {
    // No value at all counts as a press, and so does 1. Writing 0, or bytes that do not read as an
    // integer, succeeds without running anything.
    if (!value.empty() && ReadValue<int32_t>(value).value_or(0) == 0) return true;
    // Invoking this way lets `run` be a lambda or a member function such as Trigger.
    return std::invoke(run, self);
  });
}

bool WriteNamedSignal(KLRTimeBase& self, ConstBytes value) {
  const std::optional<FourCC> id = ReadValue<FourCC>(value);
  // The empty value is what makes a Button act. Naming 'ccmd' itself is refused.
  return id && *id != "ccmd"_cc && self.SetProperty(*id, {});
}

bool ReadNoIncrement(KLRTimeBase&, Bytes out) {
  // The caller's bytes become 0 even though the read is reported as failed.
  WriteValue(0.0f, out);
  return false;
}

}  // namespace

KLRTimeBase::Descent::Descent() {
  // Only the outermost walk clears the visits, so nested walks draw on one common allowance.
  if (walkDepth++ == 0) walkVisits = 0;
}

KLRTimeBase::Descent::~Descent() { --walkDepth; }

bool KLRTimeBase::Descent::MayVisit() const {
  // The constructor has already counted this level, so 256 nested walks may visit and the 257th
  // may not. ForEachChild then ends quietly, and its callers are not told that children were left
  // out.
  if (walkDepth > kMaxWalkDepth || walkVisits == kMaxWalkVisits) return false;
  ++walkVisits;
  return true;
}

PropertyRows KLRTimeBase::Properties() {
  const auto setRunning = [](Self& self, bool on) { self.SetRunning(on); };
  const auto setStopped = [](Self& self, bool on) { self.SetRunning(!on); };
  // Turns this node only; the children keep their direction.
  const auto setDirection = [](Self& self, int32_t value) { self.SetReverse(value != 0, false); };
  // Each child that is a KLRTimeBase passes the signal on in the same way, which carries it
  // through the subtree.
  const auto captureBelow = [](Self& self, ConstBytes) {
    return self.ApplyToChildren([](IKLRTimeBase& child) { return child.SetProperty("lodw"_cc, {}); });
  };
  const auto nudge = [](Self& self, ConstBytes value) {
    const std::optional<float> seconds = ReadValue<float>(value);
    return seconds && self.NudgeParentTime(*seconds);
  };
  return {
      Switch("runs"_cc, &Self::IsRunning, setRunning),
      Switch("clps"_cc, &Self::IsStopped, setStopped),
      Button("strt"_cc, [](Self& self) { return self.SetRunning(true); }),
      Button("stop"_cc, [](Self& self) { return self.SetRunning(false); }),
      Button("rst_"_cc, [](Self& self) { return self.Reset(true); }).Unlisted(),
      Button("rwnd"_cc, [](Self& self) { return self.Rewind(true); }).Unlisted(),
      Button("trgr"_cc, &Self::Trigger).Unlisted(),
      Button("stpc"_cc, &Self::StopChildren).Unlisted(),
      Signal("lodw"_cc, captureBelow).Unlisted(),
      Signal("ccmd"_cc, WriteNamedSignal).Unlisted(),
      Row::Value<int32_t>("pdir"_cc, &Self::IsReverse, setDirection).Unlisted(),
      FlagSwitch("visb"_cc, ComponentFlag::Visible).Unlisted(),
      FlagSwitch("paus"_cc, TimeFlag::Paused).Unlisted(),
      Row::Value<float>("time"_cc, &Self::GetLocalTime, &Self::SetTime).Unlisted(),
      Row::Raw("tinc"_cc, property_type::kReal, sizeof(float), ReadNoIncrement, nudge).Unlisted(),
      ChildrenProperty().Unlisted(),
  };
}

Property KLRTimeBase::ChildrenProperty() {
  // Writes to 'chld' go through InsertChild, so they meet the same loop check as AddChild. With no
  // owner given, the child gets this node's.
  const auto replace = [](Self& self, int32_t index, IUnknown* object) {
    const ComPtr<IKLRTimeBase> child = Query<IKLRTimeBase>(object);
    return child && self.InsertChild(child.Get(), nullptr, index);
  };
  const auto append = [](Self& self, IUnknown* object) {
    const ComPtr<IKLRTimeBase> child = Query<IKLRTimeBase>(object);
    return child && self.AddChild(child.Get());
  };
  const Row::ArrayOps<IUnknown*> operations{
      .count = &Self::GetChildCount,
      .get = [](Self& self, int32_t index) { return std::optional<IUnknown*>(self.GetChildTime(index)); },
      .set = replace,
      .resize = [](Self& self, int32_t count) { self.children_.SetCount(count); },
      .append = append,
      .remove = &Self::RemoveChildAt,
  };
  return Row::Array<IUnknown*>("chld"_cc, operations);
}

bool KLRTimeBase::SetOwner(KLRRepository* owner) {
  // Children that already have an owner keep it. The comparison uses the old owner, so it has to
  // come before the base class stores the new one.
  if (owner && owner != GetOwner()) {
    ForEachChild([owner](IKLRTimeBase& child) {
      if (!child.HasOwner()) child.SetOwner(owner);
    });
  }
  return Base::SetOwner(owner);
}

void KLRTimeBase::ReleaseLinks() {
  ClearChildren();
  Base::ReleaseLinks();
}

bool KLRTimeBase::DoCommand(Word context, FourCC command, Word param, Word data) {
  switch (command) {
    case "rtd_"_cc: ClearTime(); return true;
    case "rst_"_cc: {
      const CommandArgs args(param, data);
      return args.Match({property_type::kBool}) && Reset(args.Value<bool>(0));
    }
    case "tbac"_cc: {
      const CommandArgs args(param, data);
      // Both arguments are required here, although AddChild itself can do without an owner.
      if (!args.Match({property_type::kObject, property_type::kObject})) return false;
      const ComPtr<IKLRTimeBase> child = args.Object<IKLRTimeBase>(0);
      const ComPtr<KLRRepository> owner = args.Object<KLRRepository>(1);
      return child && owner && AddChild(child.Get(), owner.Get());
    }
    default: return Base::DoCommand(context, command, param, data);
  }
}

void KLRTimeBase::BroadcastCommand(FourCC command, Word param, Word data) {
  // The children get no context, and their answers are dropped.
  ForEachChild([&](IKLRTimeBase& child) { child.DoCommand(nullptr, command, param, data); });
}

bool KLRTimeBase::AddChild(IKLRComponent* child, KLRRepository* owner) {
  return InsertChild(child, owner, ComponentRefList<>::kAppend);
}

bool KLRTimeBase::InsertChild(IKLRComponent* child, KLRRepository* owner, int32_t index) {
  const IKLRTimeBase* element = AsTimeElement(child);
  // If A holds B, adding A to B finds B reachable from A and fails. Without this check, a tick or
  // reset would go round the loop until Descent stopped it.
  if (child == this || (element && CanReach(*element, *this))) return false;
  return children_.SetAt(child, owner ? owner : GetOwner(), index);
}

bool KLRTimeBase::RemoveChild(IKLRTimeBase* child) {
  bool removed = false;
  // Goes backwards so that a removal does not shift entries still to be checked. A child listed
  // twice is removed twice: from A, B, A only B remains.
  for (int32_t i = GetChildCount() - 1; i >= 0; --i) {
    if (GetChildTime(i) == child) removed |= RemoveChildAt(i);
  }
  return removed;
}

void KLRTimeBase::ClearChildren() {
  // Children are emptied and stopped as well as dropped, so a child that another parent also holds
  // loses its own children there too.
  ForEachChild([](IKLRTimeBase& child) {
    child.ClearChildren();
    child.SetRunning(false);
  });
  children_.Clear();
}

bool KLRTimeBase::SetTime(float time) {
  // A NaN or infinity would stay in the clock, since each advance adds to the old value.
  if (!std::isfinite(time)) return false;
  // Setting both keeps a running node level with its parent: after SetTime(5), an advance to 7
  // adds 2 and gives 7.
  parentTime_ = localTime_ = time;
  return true;
}

bool KLRTimeBase::NudgeParentTime(float seconds) {
  // Local time ends up lower by `seconds` in either direction. With a stored 10, a nudge of 2 and
  // an advance to 13, the step is 1 instead of 3 forwards, and -5 instead of -3 in reverse.
  const float nudged = IsReverse() ? parentTime_ - seconds : parentTime_ + seconds;
  if (!std::isfinite(nudged)) return false;
  parentTime_ = nudged;
  return true;
}

bool KLRTimeBase::Reset(bool recursive) {
  SetFlag(TimeFlag::ResetPending, true);
  // Local time is 0 at once, but the parent's time is taken up only by the next advance.
  localTime_ = 0;
  return !recursive || ApplyToChildren([](IKLRTimeBase& child) { return child.Reset(true); });
}

bool KLRTimeBase::Rewind(bool recursive) {
  // Only this node is marked as rewound; the children get a plain Reset.
  SetFlag(TimeFlag::RewindPending, true);
  return Reset(recursive);
}

bool KLRTimeBase::Trigger() {
  Rewind(true);
  // Each child rewinds and starts itself in turn. This node starts even if a child refuses, and
  // the answer reports the refusal.
  const bool triggered = ApplyToChildren([](IKLRTimeBase& child) { return child.SetProperty("trgr"_cc, {}); });
  SetRunning(true);
  return triggered;
}

bool KLRTimeBase::StopChildren() {
  bool stopped = true;
  for (int32_t i = 0; const ComPtr<IKLRTimeBase> child = GetChildTime(i); ++i) stopped &= child->SetRunning(false);
  return stopped;
}

bool KLRTimeBase::SetRunning(bool running) {
  SetFlag(TimeFlag::Running, running);
  return true;
}

bool KLRTimeBase::SetReverse(bool reverse, bool recursive) {
  SetFlag(TimeFlag::Reverse, reverse);
  return !recursive || ApplyToChildren([reverse](IKLRTimeBase& child) { return child.SetReverse(reverse, true); });
}

std::optional<bool> KLRTimeBase::RestartOrIdle(float parentTime, bool playable) {
  if (TestFlag(TimeFlag::ResetPending)) {
    // Must be read before the next line clears it.
    const bool rewound = TestFlag(TimeFlag::RewindPending);
    SetFlag(Flags<TimeFlag>{TimeFlag::ResetPending, TimeFlag::RewindPending}, false);
    parentTime_ = parentTime;
    localTime_ = 0;
    // True has the caller show the starting state. A stopped node does so only after a rewind, a
    // running one after any reset.
    return playable && (rewound || IsRunning());
  }
  if (playable && IsRunning()) return std::nullopt;
  // Following the parent while idle prevents a jump later: stopped from 3 to 10 and then started,
  // the node takes its first step from 10.
  parentTime_ = parentTime;
  return false;
}

bool KLRTimeBase::AdvanceTime(float parentTime) {
  const bool paused = TestFlag(TimeFlag::Paused);
  // The stored parent time stands still during a pause, which is why resuming catches up. Paused
  // with a stored 4, local time becomes 4; resumed at 9, it becomes 4 + 5 = 9.
  if (paused) parentTime = parentTime_;
  if (const std::optional<bool> changed = RestartOrIdle(parentTime)) return *changed;

  // Pausing jumps to the parent's time, and resuming catches up the pause. Stored scenes rely on it.
  localTime_ = paused ? parentTime_ : localTime_ + StepTo(parentTime);
  parentTime_ = parentTime;
  return true;
}

bool KLRTimeBase::Tick(IRasterDevice* device, float parentTime) {
  // A false answer from AdvanceTime keeps the whole subtree from ticking.
  return AdvanceTime(parentTime) && TickChildren(device, localTime_);
}

bool KLRTimeBase::Render(IRasterDevice* device, float parentTime, FramePass pass) {
  // The answer is ignored because an unchanged node must still be drawn. Advancing again to the
  // same parent time adds a step of 0, so a Tick and several passes in one frame do not move the
  // clock twice.
  AdvanceTime(parentTime);
  return IsRunning() && RenderChildren(device, localTime_, pass);
}

bool KLRTimeBase::TickChildren(IRasterDevice* device, float time) {
  bool changed = false;
  // The compound assignment calls Tick on each child visited, even after one has answered true.
  ForEachChild([&](IKLRTimeBase& child) { changed |= child.Tick(device, time); });
  return changed;
}

bool KLRTimeBase::RenderChildren(IRasterDevice* device, float time, FramePass pass) {
  bool drawn = false;
  ForEachChild([&](IKLRTimeBase& child) {
    if (TakesPartIn(child, pass)) drawn |= child.Render(device, time, pass);
  });
  return drawn;
}

}  // namespace dioramix
