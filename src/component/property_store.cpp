#include "component/property_store.h"

#include <algorithm>
#include <utility>

#include "component/value_parts.h"

namespace dioramix {
namespace {

constexpr int32_t kMaxTextSize = 0x0FFFFFFF;

template <class T>
bool Equal(const T& a, const T& b) {
  if constexpr (std::same_as<T, String>) {
    return a.Equals(b);
  } else if constexpr (std::same_as<T, Quat>) {
    return a.IsNear(b);
  } else {
    const Parts<T> left = ToParts(a);
    return std::equal(left.begin(), left.end(), ToParts(b).begin(), [](auto x, auto y) { return !(x < y || x > y); });
  }
}

}  // namespace

std::optional<PropertyValue> PropertyValue::Create(FourCC id, PropertyTypeCode type) {
  std::optional<TypedValue> value = DefaultValue(type);
  return value ? std::optional(PropertyValue(id, type, std::move(*value))) : std::nullopt;
}

int32_t PropertyValue::GetSize() const {
  return IsTextType(type_) ? std::get<String>(value_).Length() + 1 : SizeOfType(type_);
}

int32_t PropertyValue::GetMaxSize() const { return IsTextType(type_) ? kMaxTextSize : GetSize(); }

bool PropertyValue::Get(Bytes out) const {
  if (IsTextType(type_)) return WriteText(std::get<String>(value_), out);

  const ConstBytes bytes = BytesOfValue(value_);
  if (out.size() != bytes.size()) return false;
  std::copy(bytes.begin(), bytes.end(), out.begin());
  return true;
}

bool PropertyValue::Set(ConstBytes value) {
  std::optional<TypedValue> read = ValueFromBytes(type_, value);
  if (read) value_ = std::move(*read);
  return read.has_value();
}

void PropertyValue::InitDefault() {
  if (!IsTextType(type_)) value_ = *DefaultValue(type_);
}

void PropertyValue::Default(Bytes out) {
  if (!Create(id_, type_)->Get(out)) value_ = *DefaultValue(type_);
}

bool PropertyValue::Equals(ConstBytes other) const {
  const std::optional<TypedValue> read = ValueFromBytes(type_, other);
  return read && std::visit([&]<class T>(const T& own) { return Equal(own, std::get<T>(*read)); }, value_);
}

const PropertyValue* PropertyStore::Find(FourCC id) const {
  const auto found =
      std::find_if(values_.begin(), values_.end(), [id](const auto& value) { return value.GetId() == id; });
  return found == values_.end() ? nullptr : &*found;
}

PropertyValue* PropertyStore::Find(FourCC id) { return const_cast<PropertyValue*>(std::as_const(*this).Find(id)); }

FourCC PropertyStore::GetIdAt(int32_t index) const {
  return index >= 0 && index < GetCount() ? values_[index].GetId() : kNoProperty;
}

PropertyTypeCode PropertyStore::GetType(FourCC id) const {
  const PropertyValue* value = Find(id);
  return value ? value->GetType() : kNoProperty;
}

int32_t PropertyStore::GetSize(FourCC id, bool largest) const {
  const PropertyValue* value = Find(id);
  if (!value) return 0;
  return largest ? value->GetMaxSize() : value->GetSize();
}

bool PropertyStore::Get(FourCC id, Bytes out) const {
  const PropertyValue* value = Find(id);
  return value && value->Get(out);
}

bool PropertyStore::Set(FourCC id, ConstBytes bytes) {
  PropertyValue* value = Find(id);
  return value && value->Set(bytes);
}

bool PropertyStore::AddDefault(FourCC id, PropertyTypeCode type) {
  std::optional<PropertyValue> value = PropertyValue::Create(id, type);
  return value && type != property_type::kQuat && AddValue(std::move(*value), false);
}

bool PropertyStore::AddValue(PropertyValue value, bool replace) {
  PropertyValue* existing = Find(value.GetId());
  if (existing && !replace) return false;

  value.InitDefault();
  if (existing) {
    *existing = std::move(value);
  } else {
    values_.push_back(std::move(value));
  }
  return true;
}

bool PropertyStore::Remove(FourCC id) {
  return std::erase_if(values_, [id](const PropertyValue& value) { return value.GetId() == id; }) > 0;
}

}  // namespace dioramix
