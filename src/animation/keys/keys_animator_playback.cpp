// The clock of a keys animator, and how it turns times into values.

#include <array>
#include <cmath>
#include <utility>

#include "animation/interpolators/basic_interpolators.h"
#include "animation/keys/keys_animator.h"
#include "animation/play_duration.h"
#include "foundation/numeric.h"

namespace dioramix {
namespace {

/// Seconds. Shorter steps are saved up.
constexpr float kLeastStep = 0.001f;
/// Seconds by which the position may pass the end before the cycle is over.
constexpr float kEndTolerance = 0.0001f;

}  // namespace

// Keys up to time 4 give 4, and an empty track gives 0, at which AdvanceTime tells RestartOrIdle
// that there is nothing to play.
void KLRKeysAnimator::UpdateDuration() { playback_.duration = track_.IsEmpty() ? 0 : track_.TimeAt(GetKeyCount() - 1); }

void KLRKeysAnimator::SetPlayDuration(float seconds) {
  // The duration has to be fresh, since the speed is fitted to it: with the last key at 4 and 2
  // seconds asked for, the speed becomes 2.
  UpdateDuration();
  FitPlayDuration(seconds, playback_.duration, playback_.speed);
}

void KLRKeysAnimator::ClearTime() {
  Base::ClearTime();
  // This also puts speed, frame rate, clamp and tweening back to their defaults and the duration
  // to 0, so the duration must be set again before anything plays. absoluteTime_ lies outside the
  // struct and survives.
  playback_ = {};
  SetRunning(true);
  SetFlag(TimeFlag::Clamp, true);
}

bool KLRKeysAnimator::Reset(bool recursive) {
  playback_.clock.index = 0;
  // The qualified call bypasses any override of Rewind in a derived class.
  return KLRKeysAnimator::Rewind(recursive);
}

bool KLRKeysAnimator::Rewind(bool recursive) {
  // The cycle stays, so a finished animator replays only its last one. Stored scenes rely on it.
  playback_.clock.ended = false;
  // No segment has this index, so the next Animate without tweening reports a change even if it
  // lands in the segment it was in before.
  playback_.lastKeyIndex = -1;
  return Base::Reset(recursive);
}

bool KLRKeysAnimator::Trigger(uint32_t code) {
  // A failed capture skips the rewind, yet the animator is started all the same; the result tells
  // only whether it was rewound.
  const bool restarted = CaptureKeyValues(code) && Rewind(true);
  SetRunning(true);
  return restarted;
}

bool KLRKeysAnimator::AdvanceTime(float parentTime) {
  // This has to come before RestartOrIdle, which can end the call.
  if (TestFlag(TimeFlag::ResetPending)) playback_.clock.position = 0;
  if (const std::optional<bool> changed = RestartOrIdle(parentTime, playback_.duration > 0)) return *changed;
  if (absoluteTime_) return FollowParent(parentTime);

  const float step = StepTo(parentTime);
  // parentTime_ is left as it was, so that small steps add up: with ticks 0.0004 apart, the third
  // one gets through at 0.0012.
  if (std::abs(step) < kLeastStep) return false;
  const bool moved = playback_.clock.Advance(playback_.speed * step, playback_.duration, kEndTolerance);
  parentTime_ = parentTime;
  localTime_ = playback_.clock.position;
  return moved;
}

bool KLRKeysAnimator::FollowParent(float parentTime) {
  const bool ended = parentTime > playback_.duration;
  // The first time past the end still goes through, so that the end value gets written; later ones
  // are dropped until the parent comes back. With a duration of 2, the times 1.9, 2.1, 2.2 and 1.5
  // give true, true, false and true.
  if (std::exchange(playback_.clock.ended, ended) && ended) return false;
  localTime_ = parentTime_ = parentTime;
  return true;
}

bool KLRKeysAnimator::Tick(IRasterDevice* device, float parentTime) {
  return TickAnimator(device, parentTime, [this] { return Animate(localTime_); });
}

std::optional<TrackPosition> KLRKeysAnimator::Locate(float time) {
  const float rate = playback_.frameRate;
  // At 10 frames a second, 0.27 becomes frame 2 and so 0.2.
  std::optional<TrackPosition> position =
      track_.Locate(rate != 0 ? static_cast<float>(Truncate(time * rate)) / rate : time);
  if (position && !playback_.tween) position->fraction = 0;
  return position;
}

KLRInterpolator& KLRKeysAnimator::InterpolatorFor(const KeyTrack& track, int32_t index) {
  // Only their own interpolator can apply pictures.
  if (playback_.tween || track[index].key->AsTexture()) return *track[index].interpolator;
  // Made on first use and then shared by all segments and targets, so it holds no segment of its
  // own between calls; Sample sets one each time.
  if (!stepInterpolator_) stepInterpolator_ = MakeObject<KLRStepInterpolator>();
  return *stepInterpolator_;
}

bool KLRKeysAnimator::Sample(KLRInterpolator& interpolator, const KeyTrack& track, TrackPosition position, Bytes out,
                             PropertyTypeCode type) const {
  interpolator.SetFlag(InterpolatorFlag::HonorRowOrder, TestFlag(KeysAnimatorFlag::HonorRowOrder));
  interpolator.SetSegment(track.SegmentAt(position.index));
  return interpolator.Interpolate(out, type, interpolator.EaseParameter(position.fraction));
}

bool KLRKeysAnimator::Evaluate(Bytes out, PropertyTypeCode type, float time) {
  const std::optional<TrackPosition> position = Locate(time);
  if (!position) return false;
  KLRInterpolator& interpolator = InterpolatorFor(track_, position->index);
  // Clears the target that an earlier Animate may have left in the same interpolator.
  interpolator.SetTarget(nullptr);
  return Sample(interpolator, track_, *position, out, type);
}

bool KLRKeysAnimator::Animate(float time) {
  const CriticalSectionLock lock(lock_);
  const std::optional<TrackPosition> position = Locate(time);
  const int32_t size = SizeOfType(valueType_);
  if (!position || size < 0) return false;

  // A value type of known size has the size of the keys.
  std::array<std::byte, sizeof(KeyValue)> buffer{};
  // One buffer serves all targets in turn; AnimateTarget applies it only after Sample has
  // succeeded.
  const Bytes scratch = Bytes(buffer).first(static_cast<size_t>(size));
  // Writing a property may come back to this animator and change its keys or targets.
  for (int32_t target = 0; target < GetTargetCount() && track_.Contains(position->index); ++target) {
    AnimateTarget(target, *position, scratch);
  }
  // Concerns the answer only, as the values have been written by now. Without tweening, the
  // segments 0, 0, 1 after a rewind answer true, false, true.
  return playback_.tween || std::exchange(playback_.lastKeyIndex, position->index) != position->index;
}

void KLRKeysAnimator::AnimateTarget(int32_t target, TrackPosition position, Bytes scratch) {
  const ComPtr<IKLRComponent> object = GetTarget(target);
  if (!object) return;
  const KeyTrack& track = TrackOf(target);
  // The reference keeps the interpolator alive if ApplyValue leads to its key being removed or
  // replaced.
  const ComPtr<KLRInterpolator> interpolator = &InterpolatorFor(track, position.index);
  interpolator->SetTarget(GetTargetCount() == 1 ? object.Get() : nullptr);
  if (Sample(*interpolator, track, position, scratch, valueType_)) {
    interpolator->ApplyValue(*object, GetTargetInt(target), scratch, valueType_);
  }
}

}  // namespace dioramix
