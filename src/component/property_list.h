#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "component/component_object.h"
#include "component/host_interfaces.h"
#include "component/typed_value.h"

namespace dioramix {

/// One entry of a KLRPropertyList.
struct NamedValue {
  String name;  ///< Null for a value without a name.
  PropertyTypeCode type = property_type::kNone;
  std::vector<std::byte> data;  ///< A text includes its terminating zero. An 'unkn' is not held.

  /// Nothing for a type that is not plain.
  std::optional<TypedValue> ToValue() const { return ValueFromBytes(type, data); }
};

/// Looks at one entry of a list, which it holds, and steps on from there.
class IKLRValueIterator : public virtual IUnknown {
 public:
  static constexpr Guid kId{"B7CE5051-946E-4B61-9AF3-2F8AAB4F62B0"};

  virtual bool HasValue() = 0;

  /// Steps on and answers HasValue.
  virtual bool Next() = 0;

  /// Past the end: a null name, kNone and no data.
  virtual const String& GetName() = 0;
  virtual PropertyTypeCode GetType() = 0;
  virtual ConstBytes GetData() = 0;
  int32_t GetSize() { return static_cast<int32_t>(GetData().size()); }
};

/// The named parameters of an action, script or event, in the order in which they were added. In all its operations
/// an empty name stands for "no name". A value of no bytes adds no entry, yet a name given with it is taken: it counts
/// among the names, FindOffset answers 0 for it, and Find and the iterators never see it.
class KLRPropertyList : public Implements<KLRPropertyList, IKLRServiceClient> {
 public:
  static constexpr Guid kId{"A9C650C1-4047-45B8-9A8D-8A3C92BC3630"};

  int32_t GetCount() const { return static_cast<int32_t>(values_.size()); }

  /// Of the names taken, in the order taken; GetName is null out of range.
  int32_t GetNameCount() const;
  const String& GetName(int32_t index) const;

  /// Null if there is none; good until the list changes.
  const NamedValue* Find(std::string_view name) const;

  /// A handle for CreateIterator, good until an entry is removed; -1 if there is none.
  int32_t FindOffset(std::string_view name) const;

  /// All three append an entry and answer the number of entries, or 0 if the name is taken.
  int32_t Add(std::string_view name, PropertyTypeCode type, ConstBytes data);
  int32_t AddValue(std::string_view name, const TypedValue& value);
  /// `type` is one of the text types: str_ or path.
  int32_t AddText(std::string_view name, std::string_view text, PropertyTypeCode type = property_type::kText);

  bool Remove(std::string_view name);

  /// Adds the named entries of `other` that this list lacks. False for null.
  bool Merge(const KLRPropertyList* other);

  ComPtr<IKLRValueIterator> CreateEnumerator();
  ComPtr<IKLRValueIterator> CreateIterator(int32_t offset);

  /// A list needs no services.
  ResultCode SetServices(IHostServices*) override { return kOk; }

  std::span<const NamedValue> GetValues() const { return values_; }

 private:
  bool HasName(std::string_view name) const;

  std::vector<NamedValue> values_;
  std::vector<String> names_;  ///< Those of the entries, and those given with no bytes.
};

}  // namespace dioramix
