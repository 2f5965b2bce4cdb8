#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "component/typed_value.h"

namespace dioramix {

/// A dynamic property: an id, a plain type and a value.
class PropertyValue {
 public:
  /// With the type's default value; nothing for a type that is not plain.
  static std::optional<PropertyValue> Create(FourCC id, PropertyTypeCode type);

  FourCC GetId() const { return id_; }
  void SetId(FourCC id) { id_ = id; }
  PropertyTypeCode GetType() const { return type_; }

  /// In bytes; a text counts its terminating zero.
  int32_t GetSize() const;
  int32_t GetMaxSize() const;

  /// By the rules of IKLRPropertySet::GetProperty and SetProperty.
  bool Get(Bytes out) const;
  bool Set(ConstBytes value);

  void InitDefault();

  /// Writes the type's default into `out`; if that does not suit the type, resets this value instead.
  void Default(Bytes out);

  /// Zeros, as many as Get needs.
  std::vector<std::byte> AllocBuffer() const { return std::vector<std::byte>(GetSize()); }

  /// Exact, except that quaternions need only be near and NaN equals anything.
  bool Equals(ConstBytes other) const;

 private:
  PropertyValue(FourCC id, PropertyTypeCode type, TypedValue value) : id_(id), type_(type), value_(std::move(value)) {}

  FourCC id_;
  PropertyTypeCode type_;
  TypedValue value_;
};

/// The properties that were added to a component at run time, in the order in which they came.
class PropertyStore {
 public:
  int32_t GetCount() const { return static_cast<int32_t>(values_.size()); }

  /// Both answer kNoProperty if there is none.
  FourCC GetIdAt(int32_t index) const;
  PropertyTypeCode GetType(FourCC id) const;

  /// 0 if there is none.
  int32_t GetSize(FourCC id, bool largest) const;

  bool Has(FourCC id) const { return Find(id) != nullptr; }
  bool Get(FourCC id, Bytes out) const;
  bool Set(FourCC id, ConstBytes bytes);

  /// False if the id is taken, and for 'quat' and types that are not plain.
  bool AddDefault(FourCC id, PropertyTypeCode type);

  /// Adds the value, reset to its default unless it is a text. If its id is taken: false, or with `replace` it takes
  /// the other's place.
  bool AddValue(PropertyValue value, bool replace);

  bool Remove(FourCC id);
  void RemoveAll() { values_.clear(); }

 private:
  const PropertyValue* Find(FourCC id) const;
  PropertyValue* Find(FourCC id);

  std::vector<PropertyValue> values_;
};

}  // namespace dioramix
