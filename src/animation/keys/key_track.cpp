/*
 * Finds keys by time, works out relative values and copies a track for a further target. Resolving
 * runs forward through the track, as a relative key builds on the one before it.
 */
#include "animation/keys/key_track.h"

#include <algorithm>

namespace dioramix {
namespace {

TrackEntry CloneOf(const TrackEntry& entry) { return {entry.key->Clone(), entry.interpolator->Clone()}; }

}  // namespace

int32_t KeyTrack::FindIndex(float time) const {
  if (IsEmpty() || !(time >= TimeAt(0))) return 0;
  const int32_t last = GetCount() - 1;
  if (time >= TimeAt(last)) return last;

  const auto notBefore = std::partition_point(entries_.begin(), entries_.end() - 1,
                                              [time](const TrackEntry& entry) { return entry.key->GetTime() < time; });
  const auto index = static_cast<int32_t>(notBefore - entries_.begin());
  // With times 0, 1, 1, 2, a time of 1 gives index 1, and 1.5 gives 3 - 1 = 2.
  return TimeAt(index) == time ? index : index - 1;
}

std::optional<TrackPosition> KeyTrack::Locate(float time) {
  const int32_t last = GetCount() - 1;
  int32_t& index = lastLocated_;
  // The remembered index may be out of date after an edit, so its segment is tested against the
  // current count and times before use. Going on to the last of several equal keys keeps the
  // divisor below above zero.
  if (!(index < last && TimeAt(index) <= time && time < TimeAt(index + 1))) {
    if (IsEmpty() || !(time >= TimeAt(0))) return std::nullopt;
    index = FindIndex(time);
    while (index < last && TimeAt(index + 1) <= time) ++index;
  }
  return TrackPosition{index, index == last ? 0 : (time - TimeAt(index)) / (TimeAt(index + 1) - TimeAt(index))};
}

void KeyTrack::Resolve(int32_t index) {
  entries_[index].key->Resolve(index > 0 ? entries_[index - 1].key.Get() : nullptr);
}

void KeyTrack::ResolveAll() {
  for (int32_t i = 0; i < GetCount(); ++i) Resolve(i);
}

void KeyTrack::ResolveFrom(int32_t index) {
  Resolve(index);
  while (++index < GetCount() && entries_[index].key->IsRelative()) Resolve(index);
}

bool KeyTrack::IsTargetSpecific(int32_t index) const {
  for (; index >= 0; --index) {
    const KLRKey& key = *entries_[index].key;
    if (key.IsCaptureKey()) return true;
    if (!key.IsRelative()) break;
  }
  return false;
}

TrackEntry KeyTrack::EntryForTarget(int32_t index) const {
  return IsTargetSpecific(index) ? CloneOf(entries_[index]) : entries_[index];
}

KeyTrack KeyTrack::CopyForTarget() const {
  KeyTrack copy;
  bool specific = false;
  for (const TrackEntry& entry : entries_) {
    // One pass gives the same answers as IsTargetSpecific: of capture, relative, absolute,
    // relative, the first two are cloned and the others shared.
    specific = entry.key->IsCaptureKey() || (specific && entry.key->IsRelative());
    copy.entries_.push_back(specific ? CloneOf(entry) : entry);
  }
  copy.ResolveAll();
  return copy;
}

}  // namespace dioramix
