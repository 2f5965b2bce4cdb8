#pragma once

#include <cstdint>
#include <vector>

#include "animation/interpolators/interpolator.h"
#include "animation/keys/key.h"

namespace dioramix {

/// Where a time falls in a track.
struct TrackPosition {
  int32_t index = 0;   ///< Of the last key that is not after it.
  float fraction = 0;  ///< Of the way to the next key; 0 from the last key on.
};

/// Keys in the order of their times, each with its interpolator. Indices are not checked.
class KeyTrack {
 public:
  int32_t GetCount() const { return static_cast<int32_t>(entries_.size()); }
  bool IsEmpty() const { return entries_.empty(); }
  bool Contains(int32_t index) const { return index >= 0 && index < GetCount(); }

  TrackEntry& operator[](int32_t index) { return entries_[index]; }
  const TrackEntry& operator[](int32_t index) const { return entries_[index]; }
  float TimeAt(int32_t index) const { return entries_[index].key->GetTime(); }
  Segment SegmentAt(int32_t index) const { return {entries_, index}; }

  void Insert(int32_t index, TrackEntry entry) { entries_.insert(entries_.begin() + index, std::move(entry)); }
  void RemoveAt(int32_t index) { entries_.erase(entries_.begin() + index); }
  void Clear() { entries_.clear(); }

  /// The last key that is not after `time`; 0 if there is none. Of keys that share that very time it is the first,
  /// unless they end the track.
  int32_t FindIndex(float time) const;

  /// Nothing before the first key. Quick while the time stays within one segment.
  std::optional<TrackPosition> Locate(float time);

  void ResolveAll();
  /// Resolves the key at `index` and the relative keys that follow it.
  void ResolveFrom(int32_t index);

  /// Whether the key's value depends on the target: it is a capture key, or relative to one through relative keys.
  bool IsTargetSpecific(int32_t index) const;

  /// The entry for a further target: clones if it is target-specific, else the shared key and interpolator.
  TrackEntry EntryForTarget(int32_t index) const;
  /// All those entries, resolved.
  KeyTrack CopyForTarget() const;

 private:
  void Resolve(int32_t index);

  std::vector<TrackEntry> entries_;
  int32_t lastLocated_ = 0;
};

}  // namespace dioramix
