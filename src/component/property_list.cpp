/*
 * Stores named values in the order added and walks them with iterators that keep the list alive.
 * Taken names are held apart from the entries, because a name may have no entry. A position is
 * handed out as an offset into an imagined packed layout: FindOffset adds up entry lengths, and
 * CreateIterator subtracts the same lengths to get back to an index.
 */
#include "component/property_list.h"

#include <algorithm>

namespace dioramix {
namespace {

// Shared by the getters that return a reference and have no entry to refer to.
const NamedValue& NoValue() {
  static const NamedValue none;
  return none;
}

/// Offsets count as if the entries were packed, each behind a header and padded to whole words.
int32_t PackedLength(const NamedValue& value) {
  constexpr size_t kHeaderSize = 16;
  // Five bytes of data round up to 8, which makes 24. The header keeps each length above 0, so no
  // two entries share an offset.
  return static_cast<int32_t>(kHeaderSize + (value.data.size() + 3) / 4 * 4);
}

class KLRPropertyListIterator : public Implements<KLRPropertyListIterator, IKLRValueIterator> {
 public:
  KLRPropertyListIterator(KLRPropertyList* list, int32_t index) : list_(list), index_(index) {}

  bool HasValue() override { return index_ < list_->GetCount(); }
  bool Next() override {
    if (HasValue()) ++index_;
    return HasValue();
  }
  const String& GetName() override { return Current().name; }
  PropertyTypeCode GetType() override { return Current().type; }
  ConstBytes GetData() override { return Current().data; }

 private:
  const NamedValue& Current() { return HasValue() ? list_->GetValues()[index_] : NoValue(); }

  ComPtr<KLRPropertyList> list_;
  // An index stays usable when the vector grows, where a pointer to the entry would not.
  int32_t index_;
};

}  // namespace

int32_t KLRPropertyList::GetNameCount() const { return static_cast<int32_t>(names_.size()); }

const String& KLRPropertyList::GetName(int32_t index) const {
  return index >= 0 && index < GetNameCount() ? names_[index] : NoValue().name;
}

bool KLRPropertyList::HasName(std::string_view name) const {
  return !name.empty() && std::find(names_.begin(), names_.end(), name) != names_.end();
}

const NamedValue* KLRPropertyList::Find(std::string_view name) const {
  if (name.empty()) return nullptr;
  const auto found =
      std::find_if(values_.begin(), values_.end(), [name](const auto& value) { return value.name == name; });
  return found == values_.end() ? nullptr : &*found;
}

int32_t KLRPropertyList::FindOffset(std::string_view name) const {
  const NamedValue* found = Find(name);
  if (!found) return HasName(name) ? 0 : -1;
  int32_t offset = 0;
  for (const NamedValue* value = values_.data(); value != found; ++value) offset += PackedLength(*value);
  return offset;
}

int32_t KLRPropertyList::Add(std::string_view name, PropertyTypeCode type, ConstBytes data) {
  // An empty name is never taken, so unnamed values can be added repeatedly.
  if (HasName(name)) return 0;
  if (!name.empty()) names_.emplace_back(name);
  if (data.empty()) return GetCount();
  values_.push_back({.name = name.empty() ? String() : String(name), .type = type, .data = {data.begin(), data.end()}});
  return GetCount();
}

int32_t KLRPropertyList::AddValue(std::string_view name, const TypedValue& value) {
  if (const auto* text = std::get_if<String>(&value)) return AddText(name, *text);
  return Add(name, TypeOfValue(value), BytesOfValue(value));
}

int32_t KLRPropertyList::AddText(std::string_view name, std::string_view text, PropertyTypeCode type) {
  // The extra byte holds the terminating zero, so even an empty text has data and gets an entry.
  std::vector<std::byte> data(text.size() + 1);
  WriteText(text, data);
  return Add(name, type, data);
}

bool KLRPropertyList::Remove(std::string_view name) {
  if (!HasName(name)) return false;
  std::erase(names_, name);
  // A name given with no bytes has no entry to erase.
  if (const NamedValue* found = Find(name)) values_.erase(values_.begin() + (found - values_.data()));
  return true;
}

bool KLRPropertyList::Merge(const KLRPropertyList* other) {
  if (!other) return false;
  // Goes through the entries, so names of `other` without a value are not carried over.
  for (const NamedValue& value : other->values_) {
    if (!value.name.IsNull() && !HasName(value.name)) Add(value.name, value.type, value.data);
  }
  return true;
}

ComPtr<IKLRValueIterator> KLRPropertyList::CreateEnumerator() { return CreateIterator(0); }

ComPtr<IKLRValueIterator> KLRPropertyList::CreateIterator(int32_t offset) {
  int32_t index = 0;
  // With lengths 24 and 20, offset 24 leads to index 1. An offset inside an entry ends below 0,
  // and one past the end stays above 0; both give an iterator without a value.
  for (; index < GetCount() && offset > 0; ++index) offset -= PackedLength(values_[index]);
  return MakeObject<KLRPropertyListIterator>(this, offset == 0 ? index : GetCount());
}

}  // namespace dioramix
