/*
 * Holds the values of numeric keys and turns the offsets of relative ones into the values that
 * interpolators read. A key stores its own value, and Resolve combines that with the effective
 * value of the key before, so a track has to resolve its keys from first to last, and again from a
 * changed key onwards. ValueForSuccessor goes the other way, from a wanted value to an offset.
 */
#include "animation/keys/numeric_key.h"

#include <algorithm>
#include <cstring>

#include "component/property_caster.h"

namespace dioramix {
namespace {

// Sums arrive in 64 bits so that they stop at the limits and don't wrap: 2147483000 + 1000 gives
// 2147483647.
KeyValue SaturatedInt(int64_t value) {
  return KeyValue::FromInt(static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)));
}

KeyValue Combine(KeyRelation relation, const KeyValue& own, const KeyValue& previous) {
  switch (relation) {
    case KeyRelation::Sum: return own + previous;
    case KeyRelation::IntegerSum: return SaturatedInt(int64_t{own.ToInt()} + previous.ToInt());
    case KeyRelation::Rotation: return own.ToQuat() * previous.ToQuat();
    default: return own;
  }
}

}  // namespace

void KLRNumericKey::SetValue(const KeyValue& value) {
  SetValueBytes(BytesOf(value).first(static_cast<size_t>(GetValueSize())));
}

void KLRNumericKey::Resolve(KLRKey* previous) {
  if (!IsRelative()) return;
  const KLRNumericKey* base = previous ? previous->AsNumeric() : nullptr;
  // Without a numeric key before it, the offset itself is the value. Sum keys of 1, 2 and 3
  // resolve to 1, 3 and 6.
  resolved_ = base ? Combine(relation_, value_, base->GetEffectiveValue()) : value_;
  BumpVersion();
}

bool KLRNumericKey::SetValueFromProperty(IKLRComponent& object, FourCC id, PropertyTypeCode type) {
  const std::optional<TypedValue> value = GetPropertyAs(&object, id, type);
  return value && !IsTextType(type) && SetValueBytes(BytesOfValue(*value));
}

KeyValue KLRNumericKey::ValueForSuccessor(const KeyValue& sample) const {
  // The sums take away this key's offset, not its effective value, so they are exact only after the first key.
  switch (relation_) {
    case KeyRelation::Sum: return sample - value_;
    case KeyRelation::IntegerSum: return SaturatedInt(int64_t{sample.ToInt()} - value_.ToInt());
    // Resolve multiplies the new key's value by resolved_ again, which cancels the conjugate of a
    // unit quaternion and gives back the sample.
    case KeyRelation::Rotation: return sample.ToQuat() * resolved_.ToQuat().Conjugate();
    default: return sample;
  }
}

bool KLRNumericKey::IsOfKind(const Guid& kind) const {
  if (kind == kind_id::kRelativeKey) return IsRelative();
  if (kind == kind_id::kRelativeRotationKey) return relation_ == KeyRelation::Rotation;
  return kind == kind_id::kNumericKey;
}

void KLRNumericKey::CopyValueFrom(KLRKey& other) {
  if (const KLRNumericKey* source = other.AsNumeric()) SetValue(source->GetValue());
}

bool KLRNumericKey::GetValueBytes(Bytes out) const {
  if (std::ssize(out) != GetValueSize()) return false;
  std::memcpy(out.data(), value_.components.data(), out.size());
  return true;
}

bool KLRNumericKey::SetValueBytes(ConstBytes value) {
  if (std::ssize(value) != GetValueSize()) return false;
  // The source may be value_ itself, as when a key is set to its own GetValue, so the ranges can
  // overlap.
  std::memmove(value_.components.data(), value.data(), value.size());
  BumpVersion();
  return true;
}

}  // namespace dioramix
