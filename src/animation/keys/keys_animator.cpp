// The track of a keys animator, and how it is edited. Playing it is in keys_animator_playback.cpp.

#include "animation/keys/keys_animator.h"

#include <cmath>

#include "animation/command_args.h"
#include "animation/keys/numeric_key.h"
#include "foundation/numeric.h"

namespace dioramix {
namespace {

/// Whether the key's values can be written as `type`, a type of known size. Texture keys give 'ptr_' alone, and no
/// other key gives a type that holds an address, so that no number from a scene is ever taken for one.
bool Fits(KLRKey& key, PropertyTypeCode type) {
  const bool kindFits = key.AsTexture() ? type == property_type::kPointer : !HoldsAddress(type);
  return kindFits && key.GetValueSize() == SizeOfType(type);
}

}  // namespace

PropertyRows KLRKeysAnimator::Properties() {
  // Makes a property that acts like a call: writing it runs the method with the code written, or 0
  // if that cannot be read, and reading it gives 0.
  const auto captureSignal = [](FourCC id, bool (Self::*run)(uint32_t)) {
    const auto read = [](Self&, Bytes out) { WriteValue(int32_t{0}, out); };
    const auto write = [run](Self& self, ConstBytes code) {
      return (self.*run)(ReadValue<uint32_t>(code).value_or(0));
    };
    return Row::Raw(id, property_type::kInt, sizeof(int32_t), read, write).Unlisted();
  };
  return {
      Row::Value<uint32_t>("kedt"_cc, &Self::valueType_, &Self::SetValueType),
      Row::Value<uint32_t>("anit"_cc, &Self::keyKind_),
      captureSignal("trgr"_cc, &Self::Trigger),
      captureSignal("lodw"_cc, &Self::CaptureKeyValues),
  };
}

bool KLRKeysAnimator::DoCommand(Word context, FourCC command, Word param, Word data) {
  switch (command) {
    case "akai"_cc: {
      const CommandArgs args(param, data);
      if (!args.Match({property_type::kObject, property_type::kObject})) return false;
      const ComPtr<KLRKey> key = args.Object<KLRKey>(0);
      const ComPtr<KLRInterpolator> interpolator = args.Object<KLRInterpolator>(1);
      return key && interpolator && InsertKey(*key, *interpolator);
    }
    case "cadu"_cc:
      if (!CommandArgs(param, data).Match({})) return false;
      UpdateDuration();
      return true;
    default: return Base::DoCommand(context, command, param, data);
  }
}

void KLRKeysAnimator::ReleaseLinks() {
  RemoveAllKeys();
  Base::ReleaseLinks();
}

bool KLRKeysAnimator::SetValueType(PropertyTypeCode type) {
  // A type of unknown size is taken too, and then nothing is written. No key fits a type that holds an address but
  // 'ptr_', which an empty track takes only for texture keys.
  KLRKey* first = GetKey(0);
  const bool fits = first ? SizeOfType(type) < 0 || Fits(*first, type)
                          : type != property_type::kPointer || keyKind_ == KeyKind::Texture;
  if (fits) valueType_ = type;
  return fits;
}

KLRKey* KLRKeysAnimator::GetKey(int32_t index) const {
  return track_.Contains(index) ? track_[index].key.Get() : nullptr;
}

KLRInterpolator* KLRKeysAnimator::GetInterpolator(int32_t index) const {
  return track_.Contains(index) ? track_[index].interpolator.Get() : nullptr;
}

std::optional<uint32_t> KLRKeysAnimator::GetKeyCaptureInfo(int32_t index) const {
  const KLRKey* key = GetKey(index);
  return key && key->IsCaptureKey() ? std::optional(key->GetWnam()) : std::nullopt;
}

ComPtr<KLRKey> KLRKeysAnimator::GetTargetKey(int32_t index) const {
  return track_.Contains(index) ? track_.EntryForTarget(index).key : nullptr;
}

ComPtr<KLRInterpolator> KLRKeysAnimator::GetTargetInterpolator(int32_t index) const {
  return track_.Contains(index) ? track_.EntryForTarget(index).interpolator : nullptr;
}

bool KLRKeysAnimator::Accepts(KLRKey& key) const {
  // A NaN time would compare false with every key and break the order that the searches rely on.
  if (!std::isfinite(key.GetTime())) return false;
  if (SizeOfType(valueType_) >= 0) return Fits(key, valueType_);
  // With no known size to go by, the first key settles the size, and whether keys are textures or
  // numbers, for those after it; an empty track takes either.
  KLRKey* first = GetKey(0);
  return !first || (first->GetValueSize() == key.GetValueSize() && !first->AsTexture() == !key.AsTexture());
}

// With times 0, 1, 2, a key at 1.5 gets FindIndex 1 and goes in at 2, one at 1 replaces the key
// there, and one at -1 goes in at 0. A key at 2 is appended, so the end of a track can hold keys
// of equal time.
bool KLRKeysAnimator::InsertKey(KLRKey& key, KLRInterpolator& interpolator) {
  if (!Accepts(key)) return false;

  TrackEntry entry{&key, &interpolator};
  const float time = key.GetTime();
  int32_t index = GetKeyCount();
  if (index > 0 && time < track_.TimeAt(index - 1)) {
    index = track_.FindIndex(time);
    if (time > track_.TimeAt(index)) {
      ++index;
    } else if (time == track_.TimeAt(index)) {
      RemoveKeyAt(index);
    }
  }
  track_.Insert(index, std::move(entry));
  // The key must be in track_ first, as EntryForTarget looks back from it through the keys before
  // it to decide on cloning.
  for (KeyTrack& track : CurrentTargetTracks()) track.Insert(index, track_.EntryForTarget(index));
  return true;
}

void KLRKeysAnimator::RemoveKeyAt(int32_t index) {
  if (!track_.Contains(index)) return;
  track_.RemoveAt(index);
  for (KeyTrack& track : CurrentTargetTracks()) track.RemoveAt(index);
}

void KLRKeysAnimator::RemoveAllKeys() {
  track_.Clear();
  // Goes through targetTracks_ itself rather than CurrentTargetTracks, so that stale lists let go
  // of their keys too.
  for (KeyTrack& track : targetTracks_) track.Clear();
}

bool KLRKeysAnimator::SetInterpolatorAt(KLRInterpolator& interpolator, int32_t index) {
  if (!track_.Contains(index)) return false;
  track_[index].interpolator = &interpolator;
  InterpolatorChanged(index);
  return true;
}

void KLRKeysAnimator::KeyChanged(int32_t index) {
  if (!track_.Contains(index)) return;
  track_.ResolveFrom(index);
  for (KeyTrack& track : CurrentTargetTracks()) {
    // A target-specific key is replaced by a fresh clone, which takes over the value in track_. It
    // has to be resolved again, as do the relative keys after it.
    track[index].key = GetTargetKey(index);
    track.ResolveFrom(index);
  }
}

void KLRKeysAnimator::InterpolatorChanged(int32_t index) {
  if (!track_.Contains(index)) return;
  for (KeyTrack& track : CurrentTargetTracks()) track[index].interpolator = GetTargetInterpolator(index);
}

ComPtr<KLRKey> KLRKeysAnimator::CreateKeyAt(float time) {
  if (track_.IsEmpty()) return nullptr;

  const int32_t index = track_.FindIndex(time);
  ComPtr<KLRKey> key = track_[index].key->Clone();
  key->SetTime(time);
  // Before the first key, at a key's own time or past the end there is nothing to blend, so the
  // clone with its new time is the result.
  const bool betweenKeys = time > track_.TimeAt(index) && track_.Contains(index + 1);
  if (!betweenKeys) return key;

  const KLRNumericKey* start = track_[index].key->AsNumeric();
  if (!start) return nullptr;
  KeyValue sample;
  // The sample gets just the bytes that the key's value has; the other components stay 0.
  const Bytes out = WritableBytesOf(sample).first(static_cast<size_t>(start->GetValueSize()));
  // Locate cannot come back empty here, since the time lies after the key at index.
  if (!Sample(*track_[index].interpolator, track_, *track_.Locate(time), out, valueType_)) return nullptr;

  // A rotation comes out in radians, and Euler keys are in degrees.
  if (track_[index].interpolator->IsRotation() && valueType_ == property_type::kPoint3) {
    sample = {ToDegrees(sample[0]), ToDegrees(sample[1]), ToDegrees(sample[2])};
  }
  key->AsNumeric()->SetValue(start->ValueForSuccessor(sample));
  return key;
}

bool KLRKeysAnimator::SplitAt(float time) {
  if (track_.IsEmpty()) return false;
  const int32_t index = track_.FindIndex(time);
  if (track_.TimeAt(index) == time) return true;
  const ComPtr<KLRKey> key = CreateKeyAt(time);
  // The new key gets a clone of the interpolator whose segment it cuts, so the two halves do not
  // share one.
  return key && InsertKey(*key, *track_[index].interpolator->Clone());
}

bool KLRKeysAnimator::CaptureKeyValues(uint32_t code) {
  const CriticalSectionLock lock(lock_);
  bool capturedAll = true;
  for (int32_t index = 0; index < GetKeyCount(); ++index) {
    const std::optional<uint32_t> keyCode = GetKeyCaptureInfo(index);
    // A code of 0 on either side matches. With code 5, capture keys of code 5 and 0 are captured
    // and one of code 7 is passed over.
    if (!keyCode || (code != 0 && *keyCode != 0 && *keyCode != code)) continue;

    for (int32_t target = 0; target < GetTargetCount(); ++target) {
      IKLRComponent* object = GetTarget(target);
      if (!object) continue;
      KeyTrack& track = TrackOf(target);
      KLRKey& key = *track[index].key;
      // Must be set before the capture, during which a texture key acts on it.
      key.SetFlag(KeyFlag::HonorRowOrder, TestFlag(KeysAnimatorFlag::HonorRowOrder));
      const bool captured = key.SetValueFromProperty(*object, GetTargetInt(target), valueType_);
      if (captured) track.ResolveFrom(index);
      // One failure does not stop the loop, but makes the result false.
      capturedAll &= captured;
    }
  }
  return capturedAll;
}

bool KLRKeysAnimator::Prepare() {
  track_.ResolveAll();
  // CurrentTargetTracks is empty while the lists are stale, and RebuildTargetLists resolves its
  // copies itself, so either way the target tracks end up resolved.
  for (KeyTrack& track : CurrentTargetTracks()) track.ResolveAll();
  if (targetTracksStale_) RebuildTargetLists();
  return Base::Prepare();
}

void KLRKeysAnimator::RebuildTargetLists() {
  targetTracks_.clear();
  // Target 0 uses track_ itself, so three targets give two copies, and target 2 is
  // targetTracks_[1]. Values captured in the old copies' clones are gone.
  for (int32_t target = 1; target < GetTargetCount(); ++target) targetTracks_.push_back(track_.CopyForTarget());
  targetTracksStale_ = false;
}

KeyTrack& KLRKeysAnimator::TrackOf(int32_t target) {
  if (targetTracksStale_) RebuildTargetLists();
  return target == 0 ? track_ : targetTracks_[target - 1];
}

std::span<KeyTrack> KLRKeysAnimator::CurrentTargetTracks() {
  // Edits pass over stale lists, whose indices may no longer match; the next rebuild copies the
  // edited track_.
  return targetTracksStale_ ? std::span<KeyTrack>() : targetTracks_;
}

}  // namespace dioramix
