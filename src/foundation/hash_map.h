#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "foundation/string.h"

namespace dioramix {

/// A map that owns its keys. Text keys (`String` or `std::string`) are exact, are looked up by view, and do not tell
/// null from "". A value keeps its address until its entry is removed. Iteration gives (key, value) pairs in no order.
template <class K, class V>
class HashMap {
  static constexpr bool kTextKeys = std::is_convertible_v<K, std::string_view>;
  using StoredKey = std::conditional_t<kTextKeys, std::string, K>;
  using Key = std::conditional_t<kTextKeys, std::string_view, K>;

  struct Hash : std::hash<Key> {
    using is_transparent = void;
  };

 public:
  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
  bool IsEmpty() const { return entries_.empty(); }
  bool Contains(const Key& key) const { return entries_.contains(key); }

  /// Null when the key is absent.
  const V* Lookup(const Key& key) const {
    const auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : &found->second;
  }
  V* Lookup(const Key& key) { return const_cast<V*>(std::as_const(*this).Lookup(key)); }

  /// The key's value, which is value-initialised when the key is new.
  V& FindOrAdd(const Key& key, bool* isNew = nullptr) {
    const auto [entry, added] = entries_.try_emplace(StoredKey(key));
    if (isNew) *isNew = added;
    return entry->second;
  }
  /// Adds the entry or replaces its value.
  V& SetAt(const Key& key, V value, bool* isNew = nullptr) { return FindOrAdd(key, isNew) = std::move(value); }

  /// False when the key is absent. Values leave the map before they are destroyed, here and in `RemoveAll`.
  bool Remove(const Key& key) {
    const auto found = entries_.find(key);
    return found != entries_.end() && !entries_.extract(found).empty();
  }
  void RemoveAll() { Entries().swap(entries_); }

  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  using Entries = std::unordered_map<StoredKey, V, Hash, std::equal_to<>>;
  Entries entries_;
};

}  // namespace dioramix
