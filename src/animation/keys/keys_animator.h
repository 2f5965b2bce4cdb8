#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "animation/base_animator.h"
#include "animation/cycle_clock.h"
#include "animation/keys/key_track.h"
#include "foundation/critical_section.h"

namespace dioramix {

/// What the keys of a track stand for, which decides how their text is read.
enum class KeyKind : FourCC {
  None = 0,
  Real = "real"_cc,
  Point2 = "2dpt"_cc,
  Point3 = "3dpt"_cc,
  Integer = "it32"_cc,
  Euler = "rota"_cc,  ///< Three angles in degrees.
  Quaternion = "qrot"_cc,
  Rect = "rect"_cc,
  Texture = "tlin"_cc,
};

/// The component flags of a keys animator, beside TimeFlag.
enum class KeysAnimatorFlag : uint32_t {
  HonorRowOrder = 0x80000,  ///< Handed on to its texture keys and interpolators; set for scenes before version 3.
};

/// Plays one track of keys, and writes its value to each target's property: the one whose id is the target's value.
/// After changing the keys, call UpdateDuration or SetPlayDuration, and then Prepare. It ignores TimeFlag::Paused.
///
/// Properties: 'kedt' (the value type), 'anit' (the key kind); 'lodw' is CaptureKeyValues, and 'trgr' does that and
/// then rewinds and starts. Commands (see CommandArg): 'akai' (key, interpolator) is InsertKey, 'cadu' UpdateDuration.
class KLRKeysAnimator : public Component<KLRKeysAnimator, KLRBaseAnimator> {
 public:
  static constexpr Guid kId{"BCE0FD4E-C5CD-4C3D-A3F0-599CCE4E385A"};
  static constexpr Guid kLockId{"CEFF4F4D-78FE-4B7F-B2D4-EDBA27EE383E"};  ///< For a caller that wants only GetLock.
  static PropertyRows Properties();

  void* FindInterface(const Guid& iid) override { return Component::FindInterface(iid == kLockId ? kId : iid); }
  bool DoCommand(Word context, FourCC command, Word param, Word data) override;
  void ReleaseLinks() override;

  // ---- What is animated

  KeyKind GetKeyKind() const { return keyKind_; }
  void SetKeyKind(KeyKind kind) { keyKind_ = kind; }

  /// The type in which values are written; none at first.
  PropertyTypeCode GetValueType() const { return valueType_; }
  /// False for a type of another size than the keys' values. Of the types that hold an address only 'ptr_' fits, and
  /// only texture tracks, so that no number from a scene can be taken for an address. A type without a fixed size is
  /// taken, and then nothing is written.
  bool SetValueType(PropertyTypeCode type);

  // ---- Keys. Out of range, the getters give null or false and the rest do nothing.

  int32_t GetKeyCount() const { return track_.GetCount(); }
  KLRKey* GetKey(int32_t index) const;
  KLRInterpolator* GetInterpolator(int32_t index) const;

  /// The capture code of a capture key; nothing for any other.
  std::optional<uint32_t> GetKeyCaptureInfo(int32_t index) const;
  bool IsTargetSpecificKey(int32_t index) const { return track_.Contains(index) && track_.IsTargetSpecific(index); }
  int32_t FindKeyIndex(float time) const { return track_.FindIndex(time); }

  /// What a further target gets: a clone if the key is target-specific, else the track's own.
  ComPtr<KLRKey> GetTargetKey(int32_t index) const;
  ComPtr<KLRInterpolator> GetTargetInterpolator(int32_t index) const;

  /// Replaces a key of the same time, unless that is the last key: then it goes after it. False for a key that does
  /// not fit the value type and the other keys, or whose time is not finite.
  bool InsertKey(KLRKey& key, KLRInterpolator& interpolator);
  void RemoveKeyAt(int32_t index);
  void RemoveAllKeys();
  bool SetInterpolatorAt(KLRInterpolator& interpolator, int32_t index);

  /// To be called after changing a key or interpolator of the track in place.
  void KeyChanged(int32_t index);
  void InterpolatorChanged(int32_t index);

  /// A new key, not inserted, with the value that the track has at `time`. Null without keys and between pictures.
  ComPtr<KLRKey> CreateKeyAt(float time);
  /// Inserts that key, unless there is one at `time` already.
  bool SplitAt(float time);

  /// Fills the capture keys with each target's present value; with a `code` other than 0, only those whose own code
  /// is that or 0. False if any capture failed.
  bool CaptureKeyValues(uint32_t code = 0);

  /// Makes the tracks of the second and later targets anew. It happens by itself after the targets change.
  void RebuildTargetLists();

  /// Held while values are written or captured.
  CriticalSection& GetLock() { return lock_; }

  // ---- Values

  /// Writes the value at local `time` to the targets; nothing before the first key. Answers whether that may have
  /// changed them, which without tweening it has only if a key was passed.
  bool Animate(float time);

  /// The first target's value at `time`, without writing it. `out` must have the size of `type`. False before the
  /// first key and if the segment's interpolator cannot give such a value.
  bool Evaluate(Bytes out, PropertyTypeCode type, float time);

  template <class T>
  std::optional<T> Evaluate(float time) {
    T value{};
    return Evaluate(WritableBytesOf(value), TypeCodeOf<T>(), time) ? std::optional(value) : std::nullopt;
  }

  // ---- Playback

  /// Without tweening each key's value holds until the next key. Default true.
  bool GetTween() const { return playback_.tween; }
  void SetTween(bool tween) { playback_.tween = tween; }

  /// Frames a second, to whose starts times are cut back. Default 0, for none.
  float GetFrameRate() const { return playback_.frameRate; }
  void SetFrameRate(float framesPerSecond) { playback_.frameRate = framesPerSecond; }

  /// The number of cycles to play; 0 is endless. Default 1.
  int32_t GetClamp() const { return playback_.clock.count; }
  void SetClamp(int32_t cycles) { playback_.clock.count = cycles; }

  /// The local time at which a cycle ends. The animator stands still unless it is positive.
  float GetDuration() const { return playback_.duration; }
  /// Makes that the time of the last key.
  void UpdateDuration();
  /// UpdateDuration, and a speed at which a cycle takes `seconds`. Anything but a positive number makes the duration 0.
  void SetPlayDuration(float seconds);
  /// Local seconds for each of the parent's.
  float GetSpeed() const { return playback_.speed; }

  /// Takes the parent's time as it is, without cycles or speed, as the members of a key group do.
  void SetAbsoluteTime(bool absolute) { absoluteTime_ = absolute; }

  /// Also starts the animator. The keys stay.
  void ClearTime() override;
  bool Reset(bool recursive) override;
  /// Only to the start of the current cycle, and without the extra tick of a stopped element.
  bool Rewind(bool recursive) override;
  bool Prepare() override;
  bool AdvanceTime(float parentTime) override;
  /// Answers what Animate does, so that a value held without tweening leaves the frame unchanged.
  bool Tick(IRasterDevice* device, float parentTime) override;

 private:
  struct Playback {
    float frameRate = 0;
    float duration = 0;
    float speed = 1;
    CycleClock clock;
    int32_t lastKeyIndex = -1;  ///< The segment of the last Animate without tweening.
    bool tween = true;
  };

  void OnTargetsChanged() override { targetTracksStale_ = true; }

  bool Accepts(KLRKey& key) const;
  KeyTrack& TrackOf(int32_t target);
  std::span<KeyTrack> CurrentTargetTracks();
  bool Trigger(uint32_t code);

  bool FollowParent(float parentTime);
  std::optional<TrackPosition> Locate(float time);
  KLRInterpolator& InterpolatorFor(const KeyTrack& track, int32_t index);
  bool Sample(KLRInterpolator& interpolator, const KeyTrack& track, TrackPosition position, Bytes out,
              PropertyTypeCode type) const;
  void AnimateTarget(int32_t target, TrackPosition position, Bytes scratch);

  Playback playback_;
  bool absoluteTime_ = false;
  bool targetTracksStale_ = false;
  PropertyTypeCode valueType_ = property_type::kNone;
  KeyKind keyKind_ = KeyKind::None;
  KeyTrack track_;                      ///< Also that of the first target.
  std::vector<KeyTrack> targetTracks_;  ///< Those of the others.
  CriticalSection lock_;
  ComPtr<KLRInterpolator> stepInterpolator_;
};

}  // namespace dioramix
