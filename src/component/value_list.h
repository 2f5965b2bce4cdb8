#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "component/com_ptr.h"
#include "component/property_type.h"

namespace dioramix {

/// One value of a ValueList.
struct ValueRecord {
  PropertyTypeCode type = property_type::kNone;
  std::vector<std::byte> data;
  ComPtr<IUnknown> object;  ///< Holds the object that an 'unkn' points at.
};

/// Typed values in order: the arguments and results of commands.
class ValueList {
 public:
  int32_t GetCount() const { return static_cast<int32_t>(records_.size()); }

  /// Null out of range.
  const ValueRecord* GetRecord(int32_t index) const {
    return index >= 0 && index < GetCount() ? &records_[index] : nullptr;
  }

  /// The value at `index` if it has the size of a T.
  template <class T>
  std::optional<T> Get(int32_t index) const {
    const ValueRecord* record = GetRecord(index);
    return record ? ReadValue<T>(record->data) : std::nullopt;
  }

  /// Copies the bytes to the end of the list, or its front. False, adding nothing, if there are none.
  bool Append(PropertyTypeCode type, ConstBytes data, bool atEnd = true);

  template <class T>
  bool Append(const T& value) {
    return Append(TypeCodeOf<T>(), BytesOf(value));
  }

  void Reserve(int32_t count) { records_.reserve(count); }
  void Clear() { std::exchange(records_, {}); }

  auto begin() const { return records_.begin(); }
  auto end() const { return records_.end(); }

 private:
  std::vector<ValueRecord> records_;
};

}  // namespace dioramix
