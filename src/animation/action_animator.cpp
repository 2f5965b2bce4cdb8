/*
 * Runs actions as the local time crosses keys that are kept sorted by time. Tick advances the time
 * and hands the step to PassOnlyKey or PassKeys, which fire what lies between the old place and
 * the new. When a loop wraps, DoCommand has FinishLoop fire the rest of that loop and any whole
 * loops skipped, then leave a mark in `lastIndex_` from which PassKeys starts the next pass.
 * Actions may change the keys or drop the animator itself, so keys are copied before they fire and
 * the callers hold a reference.
 */
#include "animation/action_animator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "scene/scene.h"

namespace dioramix {
namespace {

constexpr FourCC kKeysProperty = "gkey"_cc;

/// The local time is a sum of steps, which can end just short of a key that it is meant to land on.
bool IsAfter(float time, float other) { return time > other + ActionAnimator::kTimeTolerance; }

}  // namespace

PropertyRows ActionAnimator::Properties() {
  // Reading succeeds if the size fits but leaves the buffer as it was; keys are read through the
  // 'gkey' array.
  const auto readNothing = [](Self&, Bytes out) { return out.size() == sizeof(ActionKey); };
  const auto addKey = [](Self& self, ConstBytes value) {
    const std::optional<ActionKey> key = ReadValue<ActionKey>(value);
    return key && self.AddKey(*key);
  };
  return {
      Row::Raw("akey"_cc, property_type::kObject, sizeof(ActionKey), readNothing, addKey),
      Row::Value<float>("durt"_cc, &Self::GetDuration, nullptr),
      UnusedPropertyIndex(),
  };
}

bool ActionAnimator::DoCommand(Word, FourCC command, Word param, Word data) {
  const ComPtr<ActionAnimator> keepAlive = this;
  if (command == kLoopWrappedCommand) {
    // Returns before the broadcast, so the children do not get this wrap.
    if (keys_.empty() || IsStopped()) return true;
    FinishLoop(static_cast<WrapDirection>(param.Number()), data.Number());
  }
  BroadcastCommand(command, param, data);
  return true;
}

void ActionAnimator::ReleaseLinks() {
  keys_.clear();
  Base::ReleaseLinks();
}

int32_t ActionAnimator::GetArrayElementCount(FourCC id) {
  return id == kKeysProperty ? GetKeyCount() : Base::GetArrayElementCount(id);
}

int32_t ActionAnimator::GetArrayElementSize(FourCC id) {
  return id == kKeysProperty ? static_cast<int32_t>(sizeof(ActionKey)) : Base::GetArrayElementSize(id);
}

PropertyTypeCode ActionAnimator::GetArrayElementType(FourCC id) {
  return id == kKeysProperty ? property_type::kObject : Base::GetArrayElementType(id);
}

bool ActionAnimator::GetArrayElement(FourCC id, int32_t index, Bytes out) {
  if (id != kKeysProperty) return Base::GetArrayElement(id, index, out);
  // The size is checked before the references are leaked to the caller, since nothing here could
  // release them afterwards.
  if (index < 0 || index >= GetKeyCount() || out.size() != sizeof(ActionKey)) return false;

  Key key = keys_[index];
  ComPtr<KLRPropertyList> copy = MakeObject<KLRPropertyList>();
  if (key.parameters) {
    for (const NamedValue& value : key.parameters->GetValues()) copy->Add(value.name, value.type, value.data);
  }
  return WriteValue(ActionKey{key.time, key.action.Leak(), copy.Leak()}, out);
}

bool ActionAnimator::TakeService(IUnknown* object, ComponentService kind) {
  if (kind != ComponentService::Scene) return true;
  scene_ = As<KLRScene>(object);
  return scene_.Get() != nullptr;
}

bool ActionAnimator::AddKey(const ActionKey& key) {
  // A NaN would break the order that the binary searches rely on.
  if (!std::isfinite(key.time)) return false;
  const auto isEarlier = [&](const Key& other) { return IsAfter(key.time, other.time); };
  auto place = std::partition_point(keys_.begin(), keys_.end(), isEarlier);
  // `place` is the first key that is not clearly earlier. With keys at 1 and 2, a key at 1.5 is
  // inserted before 2, while one at 1.00005 overwrites the key at 1.
  if (place == keys_.end() || IsAfter(place->time, key.time)) place = keys_.emplace(place);
  *place = {key.time, key.action, key.parameters};
  return true;
}

int32_t ActionAnimator::FindKey(float time) const {
  const auto isReached = [&](const Key& key) { return !IsAfter(key.time, time); };
  const auto reached = std::partition_point(keys_.begin(), keys_.end(), isReached) - keys_.begin();
  // With keys at 0.5, 1 and 2, a time of 1.2 has reached two keys and gives 1; a time of 0.1 has
  // reached none, and -1 is raised to 0.
  return std::max(static_cast<int32_t>(reached) - 1, 0);
}

bool ActionAnimator::FireKey(int32_t index) {
  // Needed even for indices from the loops below, as an action may have removed keys since they
  // were worked out.
  if (index < 0 || index >= GetKeyCount()) return false;
  const Key key = keys_[index];  // A copy, since the action may change the keys.
  const ComPtr<KLRScene> scene = scene_.Lock();
  const ComPtr<IKLRInterpreter> interpreter = scene ? scene->GetInterpreter() : nullptr;
  return interpreter && (!key.action || interpreter->RunAction(*key.action, key.parameters.Get()));
}

bool ActionAnimator::Tick(IRasterDevice* device, float parentTime) {
  // After a reset, PassKeys fires the key it finds whatever came before, and an only key at or
  // before the new time counts as just passed.
  if (TestFlag(TimeFlag::ResetPending)) {
    lastIndex_ = kFresh;
    previousTime_ = kLongAgo;
  }
  if (!AdvanceTime(parentTime) || keys_.empty()) return false;

  const ComPtr<ActionAnimator> keepAlive = this;
  const float from = std::exchange(previousTime_, localTime_);
  if (keys_.size() == 1) return PassOnlyKey(from, localTime_);
  return PassKeys(from, localTime_) && TickChildren(device, localTime_);
}

/// Answers whether it fired and succeeded.
bool ActionAnimator::PassOnlyKey(float from, float to) {
  const float time = keys_.front().time;
  const bool backward = from > to;
  // Landing on the key counts as passing it from either side. For a key at 1, both 0.9 to 1 and
  // 1.1 to 1 fire it, but going on from 1 to 1.1 does not fire it again.
  const auto isBehind = [&](float now) { return backward ? IsAfter(now, time) : !IsAfter(time, now); };
  const bool passed = isBehind(from) != isBehind(to);
  // FinishLoop depends on this: from 1 a forward wrap fires nothing more and a backward one fires
  // key 0; from kFresh it is the other way round.
  lastIndex_ = isBehind(to) ? 1 : kFresh;
  return passed && FireKey(0);
}

/// Answers whether play has moved on to another key.
bool ActionAnimator::PassKeys(float from, float to) {
  const bool backward = lastIndex_ == kWrappedForward ? IsAfter(from, to) : from > to;
  const int32_t lastKey = GetKeyCount() - 1;
  // Playing backward, a key is reached once time falls below it. With keys at 0, 1 and 2, a time
  // of 1.5 gives 1 forward and 2 backward.
  const int32_t reached = backward ? std::min(FindKey(to) + 1, lastKey) : FindKey(to);
  const int32_t previous = std::exchange(lastIndex_, reached);

  if (previous == kFresh) {
    FireKey(reached);
  } else if (previous == kWrappedForward) {
    if (!backward) FireUp(0, reached);
  } else if (previous == kWrappedBackward) {
    if (backward) FireDown(lastKey, reached);
  } else if (backward && reached < previous) {
    FireDown(previous - 1, reached);
  } else if (!backward && reached > previous) {
    FireUp(previous + 1, reached);
  } else {
    // Turning back at 1.5 in that example moves the index from 1 to 2 and fires nothing, so key 1
    // fires later, when time drops below 1.
    return false;
  }
  return true;
}

void ActionAnimator::FinishLoop(WrapDirection direction, uint64_t wholeLoops) {
  // Bounds the actions that one great jump of the clock can run.
  const uint64_t replays = std::min<uint64_t>(wholeLoops, KLRKeyGroup::kMaxReplays);
  const int32_t lastKey = GetKeyCount() - 1;
  if (direction == WrapDirection::PastEnd) {
    // The marks are negative, so after a reset or an earlier forward wrap this starts at key 0.
    FireUp(std::max(lastIndex_ + 1, 0), lastKey);
    for (uint64_t i = 0; i < replays; ++i) FireUp(0, lastKey);
    lastIndex_ = kWrappedForward;
    previousTime_ = 0;
  } else if (direction == WrapDirection::PastStart) {
    FireDown(lastIndex_ - 1, 0);
    for (uint64_t i = 0; i < replays; ++i) FireDown(lastKey, 0);
    lastIndex_ = kWrappedBackward;
    // Lies beyond the last key, so that the next time within the duration reads as a backward
    // step.
    previousTime_ = GetDuration() + 1;
  }
}

void ActionAnimator::FireUp(int32_t first, int32_t last) {
  for (int32_t i = first; i <= last; ++i) FireKey(i);
}

void ActionAnimator::FireDown(int32_t first, int32_t last) {
  for (int32_t i = first; i >= last; --i) FireKey(i);
}

}  // namespace dioramix
