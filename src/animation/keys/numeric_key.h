#pragma once

#include <cstdint>

#include "animation/keys/key.h"
#include "animation/keys/key_value.h"

namespace dioramix {

/// How a key's effective value follows from its own value and the effective value of the key before.
enum class KeyRelation : uint8_t {
  Absolute,    ///< It is the own value.
  Sum,         ///< Component by component.
  IntegerSum,  ///< See KeyValue::FromInt.
  Rotation,    ///< The quaternion product: the previous rotation, then the own.
};

/// A key of one to four numbers. The aliases below name its classes.
class KLRNumericKey : public KLRKey {
 public:
  using KLRKey::GetValue;
  using KLRKey::SetValue;

  KLRNumericKey* AsNumeric() final { return this; }

  int32_t GetComponentCount() const { return componentCount_; }
  int32_t GetValueSize() const final { return componentCount_ * static_cast<int32_t>(sizeof(float)); }
  bool IsRelative() const final { return relation_ != KeyRelation::Absolute; }

  /// The own value, which for a relative key is the offset. Setting it ignores components that the key lacks.
  const KeyValue& GetValue() const { return value_; }
  void SetValue(const KeyValue& value);

  /// What interpolators read. For a relative key it is 0 until Resolve has run.
  const KeyValue& GetEffectiveValue() const { return IsRelative() ? resolved_ : value_; }

  void Resolve(KLRKey* previous) final;
  bool SetValueFromProperty(IKLRComponent& object, FourCC id, PropertyTypeCode type) final;

  /// The own value for a key of this class that is put in after this one, where the track has the value `sample`.
  KeyValue ValueForSuccessor(const KeyValue& sample) const;

 protected:
  KLRNumericKey(uint8_t componentCount, KeyRelation relation) : componentCount_(componentCount), relation_(relation) {}

  bool IsOfKind(const Guid& kind) const final;
  void CopyValueFrom(KLRKey& other) final;
  bool GetValueBytes(Bytes out) const final;
  bool SetValueBytes(ConstBytes value) final;

 private:
  uint8_t componentCount_;
  KeyRelation relation_;
  KeyValue value_;
  KeyValue resolved_;
};

template <uint8_t kComponentCount, KeyRelation kRelation>
class NumericKeyOf final : public KLRNumericKey {
 public:
  NumericKeyOf() : KLRNumericKey(kComponentCount, kRelation) {}

 private:
  ComPtr<KLRKey> CreateBlank() const override { return MakeObject<NumericKeyOf>(); }
};

using KLR1RealKey = NumericKeyOf<1, KeyRelation::Absolute>;
using KLR2RealKey = NumericKeyOf<2, KeyRelation::Absolute>;
using KLR3RealKey = NumericKeyOf<3, KeyRelation::Absolute>;
using KLRQuatKey = NumericKeyOf<4, KeyRelation::Absolute>;
using KLR1RealRelKey = NumericKeyOf<1, KeyRelation::Sum>;
using KLR2RealRelKey = NumericKeyOf<2, KeyRelation::Sum>;
using KLR3RealRelKey = NumericKeyOf<3, KeyRelation::Sum>;
using KLR4RealRelKey = NumericKeyOf<4, KeyRelation::Sum>;
using KLRIntRelKey = NumericKeyOf<1, KeyRelation::IntegerSum>;
using KLRQuatRelKey = NumericKeyOf<4, KeyRelation::Rotation>;

}  // namespace dioramix
