#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

#include "animation/interpolators/spline_curve.h"
#include "animation/keys/key.h"
#include "animation/keys/key_value.h"
#include "animation/kind_ids.h"
#include "component/component.h"

namespace dioramix {

class KLRInterpolator;

/// A key, and the interpolator that shapes the way from it to the next key.
struct TrackEntry {
  ComPtr<KLRKey> key;
  ComPtr<KLRInterpolator> interpolator;
};

/// The stretch of a track from the key at `index` to the next. The last key has a segment too, which stays on it.
struct Segment {
  std::span<const TrackEntry> track;
  int32_t index = 0;

  bool IsLast() const { return index + 1 == std::ssize(track); }

  /// Counted from the segment's first key. Beyond the ends of the track the end keys repeat.
  const TrackEntry& Entry(int32_t offset) const {
    return track[std::clamp<ptrdiff_t>(index + offset, 0, std::ssize(track) - 1)];
  }
};

/// How a track slows down around one key, each as a fraction of the segment on that side.
struct Ease {
  float to = 0;    ///< Arriving at the key.
  float from = 0;  ///< Leaving it.

  friend bool operator==(const Ease&, const Ease&) = default;
};

/// The component flags of an interpolator.
enum class InterpolatorFlag : uint32_t {
  OldDegrees = 0x40,     ///< Euler keys are converted as in scenes up to version 3; see KeyRotation.
  HonorRowOrder = 0x80,  ///< Pictures are blended whole, and turned over where their row orders differ.
};

/// Shapes one segment of a key-frame track. For each value it is given the segment, eases the position within it,
/// interpolates, and applies the result, in that order.
///
/// Properties: 'ET' and 'EF', the two halves of Ease.
class KLRInterpolator : public Component<KLRInterpolator> {
 public:
  static constexpr Guid kId{"B199D75C-3ADB-4897-9BE7-55E42321EFCA"};
  static PropertyRows Properties();

  /// Also answers the ids of kind_ids.h.
  void* FindInterface(const Guid& iid) override { return Component::FindInterface(IsOfKind(iid) ? kId : iid); }
  /// Always false with `fixedOnly`.
  bool HasProperty(FourCC id, bool fixedOnly = false) override { return !fixedOnly && Base::HasProperty(id); }

  /// One of the same class with the same properties.
  ComPtr<KLRInterpolator> Clone();
  void CopyFrom(KLRInterpolator& source);

  Ease GetEase() const { return ease_; }
  void SetEase(Ease ease);

  /// Nothing, and ignored, unless this is a TCB spline.
  virtual std::optional<Tcb> GetTCB() const { return std::nullopt; }
  virtual void SetTCB(const Tcb& /*shape*/) {}

  /// Whether the keys are taken for orientations.
  virtual bool IsRotation() const { return false; }

  /// Differs from interpolator to interpolator, and changes with the ease and the TCB shape.
  uint32_t GetVersion() const { return version_; }
  uint32_t BumpVersion() { return ++version_; }

  /// Takes what it needs of the segment, so the track may change afterwards.
  void SetSegment(const Segment& segment);

  /// The one component that will get the value, if there is just one. A class may then write to it directly.
  virtual void SetTarget(IKLRComponent* /*target*/) {}

  /// Maps the fraction of the segment's time that has passed to the parameter of Interpolate.
  virtual float EaseParameter(float fraction) const;

  /// Writes the value at `parameter` as a `type`, whose size `out` must have. False if the keys do not give such a
  /// value, or it is not finite.
  virtual bool Interpolate(Bytes out, PropertyTypeCode type, float parameter) = 0;

  /// Writes what Interpolate gave to a property of `target`, converting it if need be.
  virtual bool ApplyValue(IKLRComponent& target, FourCC id, ConstBytes value, PropertyTypeCode type);

 protected:
  KLRInterpolator();

  virtual ComPtr<KLRInterpolator> CreateBlank() const = 0;
  virtual bool IsOfKind(const Guid& kind) const = 0;
  virtual void Update(const Segment& segment) = 0;

  /// Writes as many components as `type` has room for.
  static bool WriteComponents(const KeyValue& value, PropertyTypeCode type, Bytes out);

 private:
  uint32_t version_;
  Ease ease_;
  float nextEaseTo_ = 0;
};

/// Sets a property from the bytes of a plain value, converting it to the property's type.
bool ApplyPlainValue(IKLRComponent& target, FourCC id, ConstBytes value, PropertyTypeCode type);

}  // namespace dioramix
