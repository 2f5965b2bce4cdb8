/*
 * Holds what the interpolators share: easing, cloning, version stamps and the writing of values.
 * SetSegment prepares a segment and calls the derived Update; after that EaseParameter bends the
 * time fraction, and ApplyValue sets a finished value on the target.
 */
#include "animation/interpolators/interpolator.h"

#include <cstring>
#include <vector>

#include "animation/interpolators/ease_curve.h"
#include "animation/interpolators/rotation_value.h"
#include "animation/version_stamps.h"
#include "component/property_caster.h"

namespace dioramix {
namespace {

VersionStamps interpolatorStamps;

bool HoldsIntegers(PropertyTypeCode type) {
  return type == property_type::kInt || type == property_type::kUint || type == property_type::kIntRect;
}

}  // namespace

KLRInterpolator::KLRInterpolator() : version_(interpolatorStamps.Next()) {}

PropertyRows KLRInterpolator::Properties() {
  const auto row = [](FourCC id, float Ease::*field) {
    const auto get = [field](Self& self) { return self.ease_.*field; };
    const auto set = [field](Self& self, float length) {
      Ease ease = self.ease_;
      ease.*field = length;
      // Goes through SetEase, so that the version rises only if the length really changed.
      self.SetEase(ease);
    };
    return Row::Value<float>(id, get, set);
  };
  return {row("ET"_cc, &Ease::to), row("EF"_cc, &Ease::from)};
}

ComPtr<KLRInterpolator> KLRInterpolator::Clone() {
  ComPtr<KLRInterpolator> clone = CreateBlank();
  // Only properties are copied. The clone has its own version stamp and needs a SetSegment before
  // it can interpolate.
  clone->CopyFrom(*this);
  return clone;
}

void KLRInterpolator::CopyFrom(KLRInterpolator& source) {
  std::vector<std::byte> value;
  for (int32_t i = 0; i < source.GetPropertyCount(); ++i) {
    const FourCC id = source.GetPropertyId(i);
    value.resize(static_cast<size_t>(std::max(source.GetPropertySize(id), 0)));
    if (source.GetProperty(id, value)) SetProperty(id, value);
  }
}

void KLRInterpolator::SetEase(Ease ease) {
  if (ease == ease_) return;
  ease_ = ease;
  BumpVersion();
}

void KLRInterpolator::SetSegment(const Segment& segment) {
  // The slowing at a segment's end belongs to the next key's interpolator. It is copied here, so a
  // later change there needs another SetSegment.
  nextEaseTo_ = segment.IsLast() ? 0 : segment.Entry(1).interpolator->ease_.to;
  Update(segment);
}

// With 0.5 to ease from and 0 to ease to, a fraction of 0.25 becomes about 0.083.
float KLRInterpolator::EaseParameter(float fraction) const { return EaseCurve(fraction, ease_.from, nextEaseTo_); }

bool KLRInterpolator::ApplyValue(IKLRComponent& target, FourCC id, ConstBytes value, PropertyTypeCode type) {
  return ApplyPlainValue(target, IsRotation() ? RadianPropertyFor(id) : id, value, type);
}

bool KLRInterpolator::WriteComponents(const KeyValue& value, PropertyTypeCode type, Bytes out) {
  if (std::ssize(out) != SizeOfType(type) || out.size() > sizeof(value) || HoldsAddress(type)) return false;
  // Integer types skip the check because their bits need not form a finite float: a 32-bit -1 has
  // all bits set, which reads as NaN.
  if (!HoldsIntegers(type) && !IsFinite(value)) return false;
  std::memcpy(out.data(), value.components.data(), out.size());
  return true;
}

bool ApplyPlainValue(IKLRComponent& target, FourCC id, ConstBytes value, PropertyTypeCode type) {
  const std::optional<TypedValue> plain = ValueFromBytes(type, value);
  if (!plain) return false;
  // A property of the same type takes the bytes as they are; for another type the value is
  // converted.
  return target.GetPropertyType(id) == type ? target.SetProperty(id, value) : SetPropertyAs(&target, id, *plain);
}

}  // namespace dioramix
