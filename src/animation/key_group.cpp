/*
 * Plays the members on one clock held in `playback_`. AdvanceTime scales the parent's step and
 * adds it to the group's time, and Wrap folds a time outside the loop back in and tells the
 * members. The duration comes from the members only when ComputeDuration or SetDuration is called,
 * so it does not follow later changes to them by itself.
 */
#include "animation/key_group.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "animation/command_args.h"
#include "animation/keys/keys_animator.h"
#include "animation/play_duration.h"
#include "component/property_caster.h"
#include "foundation/numeric.h"

namespace dioramix {
namespace {

/// Seconds of the members' time. Shorter steps are saved up.
constexpr float kLeastStep = 0.0001f;

bool IsActionAnimator(const IKLRComponent& member) { return member.GetTypeCode() == kActionAnimatorTypeCode; }

// A keys animator works out its duration anew before it is asked. Any other member is asked for
// 'durt', and counts as 0 without it.
float MeasureMember(IKLRTimeBase& member) {
  auto* keys = As<KLRKeysAnimator>(&member);
  if (!keys) return GetPropertyAs<float>(&member, "durt"_cc).value_or(0);
  keys->UpdateDuration();
  return keys->GetDuration();
}

}  // namespace

PropertyRows KLRKeyGroup::Properties() {
  const auto getScale = [](Self& self) { return self.playback_.timeScale; };
  const auto setScale = [](Self& self, float scale) {
    // A scale that is not finite is refused and the old one stays. Zero holds the group still, and
    // a negative scale plays it backwards.
    if (std::isfinite(scale)) self.playback_.timeScale = scale;
    return std::isfinite(scale);
  };
  // Unlike SetLoopCount, this leaves TimeFlag::Clamp alone.
  const auto setLoops = [](Self& self, int32_t loops) { self.playback_.loopCount = loops; };
  const auto readZero = [](Self&, Bytes out) { WriteValue(int32_t{0}, out); };
  const auto capture = [](Self& self, ConstBytes code) {
    // A code that cannot be read counts as 0, the default of CaptureAll.
    return self.CaptureAll(ReadValue<uint32_t>(code).value_or(0));
  };
  return {
      Row::Value<float>("durt"_cc, &Self::GetDuration, &Self::SetDuration),
      Row::Value<float>("tmap"_cc, getScale, setScale),
      Row::Value<int32_t>("lopc"_cc, &Self::GetLoopCount, setLoops),
      Row::Raw("lodw"_cc, property_type::kCommand, sizeof(int32_t), readZero, capture),
      Row::Raw("trgr"_cc, property_type::kInt, sizeof(int32_t), readZero, &Self::Trigger).Unlisted(),
  };
}

IKLRComponent* KLRKeyGroup::GetInterfaceById(FourCC code) {
  return code == "igrp"_cc ? this : Component::GetInterfaceById(code);
}

bool KLRKeyGroup::DoCommand(Word context, FourCC command, Word param, Word data) {
  switch (command) {
    case "kgcd"_cc: ComputeDuration(); return true;
    case "kglw"_cc: {
      const CommandArgs args(param, data);
      // Arguments of another type or number fail before anything is captured.
      return args.Match({property_type::kUint}) && CaptureAll(args.Value<uint32_t>(0));
    }
    default: return Base::DoCommand(context, command, param, data);
  }
}

bool KLRKeyGroup::AddChild(IKLRComponent* child, KLRRepository* owner) {
  auto* keys = As<KLRKeysAnimator>(child);
  const bool isMember = keys || (child && IsActionAnimator(*child));
  if (!isMember || !Base::AddChild(child, owner)) return false;
  // Done only once the base class has taken the child, so a refused animator is left unchanged.
  if (keys) keys->SetAbsoluteTime(true);
  return true;
}

void KLRKeyGroup::ComputeDuration() {
  // A group without members gets 0, and then stands still.
  float longest = 0;
  ForEachChild([&](IKLRTimeBase& member) { longest = std::max(longest, MeasureMember(member)); });
  playback_.duration = longest;
}

void KLRKeyGroup::SetDuration(float seconds) {
  // The rate is fitted to the duration found here, so this has to come first. If the longest
  // member lasts 2 and `seconds` is 4, the rate becomes 0.5.
  ComputeDuration();
  FitPlayDuration(seconds, playback_.duration, playback_.rate);
}

void KLRKeyGroup::SetLoopCount(int32_t loops) {
  playback_.loopCount = loops;
  SetFlag(TimeFlag::Clamp, loops != 0);
}

bool KLRKeyGroup::CaptureAll(uint32_t code) {
  return ApplyToChildren([code](IKLRTimeBase& member) {
    auto* keys = As<KLRKeysAnimator>(&member);
    // Members that are no keys animators have nothing to capture and count as successes.
    return !keys || keys->CaptureKeyValues(code);
  });
}

bool KLRKeyGroup::Trigger(ConstBytes value) {
  // An empty value means start. One of the wrong size fails before anything has changed.
  const std::optional<int32_t> on = value.empty() ? 1 : ReadValue<int32_t>(value);
  if (!on) return false;
  if (*on == 0) return SetRunning(false);

  // Capturing comes before Rewind moves the clock. Each result is kept apart, so that a failed
  // capture still lets the group rewind and start.
  const bool captured = CaptureAll();
  const bool rewound = Rewind(true);
  SetRunning(true);
  return captured && rewound;
}

void KLRKeyGroup::ClearTime() {
  Base::ClearTime();
  // This also drops the duration and puts the loop count back to 1, which the Clamp flag set below
  // goes with.
  playback_ = {};
  SetRunning(true);
  SetFlag(TimeFlag::Clamp, true);
}

bool KLRKeyGroup::Reset(bool recursive) {
  // Only the position is cleared: duration, rate, scale and loop count outlast a reset.
  playback_.time = 0;
  playback_.loopIndex = 0;
  playback_.finished = false;
  return Base::Reset(recursive);
}

bool KLRKeyGroup::AdvanceTime(float parentTime) {
  if (TestFlag(TimeFlag::ResetPending)) playback_.time = 0;
  // A group without a duration goes no further than this, which keeps Wrap from dividing by 0.
  if (const std::optional<bool> changed = RestartOrIdle(parentTime, playback_.duration > 0)) return *changed;

  const float step = StepTo(parentTime) * (playback_.timeScale * playback_.rate);
  // `parentTime_` is left alone here, so the next step is measured from the same point. With steps
  // of 0.00004, the third call is the first to move the group, by 0.00012.
  if (std::abs(step) < kLeastStep) return false;
  parentTime_ = parentTime;
  // `parentTime_` has already moved on, so a step that would overflow the time is dropped and not
  // tried again.
  if (!std::isfinite(playback_.time + step)) return false;

  if (playback_.time == 0) StartWaitingActions();
  playback_.time += step;
  // A time exactly on the duration is still inside, so members get to see the loop's end.
  const bool outside = playback_.time < 0 || playback_.time > playback_.duration;
  const bool finished = outside && Wrap(playback_.time < 0 ? WrapDirection::PastStart : WrapDirection::PastEnd);
  localTime_ = playback_.time;

  // The tick that runs out of loops still reports a change, so that the end position is passed on.
  // Only the next finished tick counts as rest, and AutoStop waits for it.
  const bool atRest = std::exchange(playback_.finished, finished) && finished;
  if (atRest && TestFlag(TimeFlag::AutoStop)) SetRunning(false);
  return !atRest;
}

/// A group that was reset while stopped has not ticked its members at 0. An action animator would take its first tick
/// for 0, lag by that step from then on, and never reach a key on the loop's end.
void KLRKeyGroup::StartWaitingActions() {
  ForEachChild([](IKLRTimeBase& member) {
    if (IsActionAnimator(member) && member.TestFlag(TimeFlag::ResetPending)) member.Tick(nullptr, 0);
  });
}

/// Brings the time back into the loop, and answers whether the loops ran out on the way.
bool KLRKeyGroup::Wrap(WrapDirection direction) {
  Playback& play = playback_;
  const bool forward = direction == WrapDirection::PastEnd;
  // With a duration of 2, a time of 5 has crossed the end twice. A time of -0.5 has crossed the
  // start once, which is why 1 is added going backwards.
  const int64_t crossed = int64_t{Truncate(std::abs(play.time / play.duration))} + (forward ? 0 : 1);

  int64_t taken = crossed;
  if (play.loopCount != 0) {
    // Playing forwards in loop 1 of 3, counted from 0, leaves one wrap. Backwards there are as
    // many as the index. The count can be set below the index while playing, so the clamp holds a
    // negative remainder at 0.
    const int64_t remaining = forward ? int64_t{play.loopCount} - 1 - play.loopIndex : play.loopIndex;
    taken = std::clamp<int64_t>(remaining, 0, crossed);
    play.loopIndex += static_cast<int32_t>(forward ? taken : -taken);
  }

  const bool finished = taken < crossed;
  if (finished) {
    // Out of loops, the time rests exactly on the end that it ran into.
    play.time = forward ? play.duration : 0;
  } else {
    // The remainder keeps the sign of the time: for a duration of 2, 5 becomes 1, and -0.5 becomes
    // 1.5.
    play.time = std::fmod(play.time, play.duration) + (forward ? 0 : play.duration);
  }
  // The command itself stands for the first wrap, so two wraps send 1. Wraps made before the loops
  // ran out are reported too.
  if (taken > 0) BroadcastCommand(kLoopWrappedCommand, direction, std::min<int64_t>(taken - 1, kMaxReplays));
  return finished;
}

}  // namespace dioramix
