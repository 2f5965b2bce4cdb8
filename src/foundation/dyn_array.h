#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/memory.h"

namespace dioramix {

/// A growable array in accounted memory. It converts to `std::span`.
///
/// New elements are value-initialised. Operations that grow it answer false (or null) and change nothing when a count
/// is negative or memory runs out. Elements leave the array before they are destroyed, so their destructors may use it.
template <class T>
class DynArray {
  static_assert(!std::is_same_v<T, bool>, "use BitArray or ByteArray");

 public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  DynArray() = default;
  DynArray(std::initializer_list<T> items) : items_(items) {}

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  int32_t Capacity() const { return static_cast<int32_t>(items_.capacity()); }
  bool IsEmpty() const { return items_.empty(); }
  bool IsValidIndex(int64_t index) const { return index >= 0 && index < Count(); }
  size_t ByteSize() const { return items_.size() * sizeof(T); }

  T& operator[](size_t index) { return items_[index]; }
  const T& operator[](size_t index) const { return items_[index]; }
  T& Last() { return items_.back(); }
  const T& Last() const { return items_.back(); }

  /// The index of the first element equal to `value`, or -1.
  template <class U>
  int32_t IndexOf(const U& value) const {
    const T* found = std::find(begin(), end(), value);
    return found == end() ? -1 : static_cast<int32_t>(found - begin());
  }

  bool Reserve(int64_t capacity) {
    return capacity >= 0 && Try([&] { items_.reserve(capacity); });
  }
  bool SetCount(int64_t count) {
    if (count < 0) return false;
    if (count <= Count()) return RemoveRange(count, Count() - count);
    return Try([&] { items_.resize(count); });
  }
  /// With `grow`, only makes room. Without, also drops the elements and the storage beyond `capacity`.
  bool SetCapacity(int64_t capacity, bool grow) {
    if (grow || capacity < 0 || capacity >= Capacity()) return Reserve(capacity);
    RemoveRange(capacity, Count());
    return Try([&] { items_.shrink_to_fit(); }) && Reserve(capacity);
  }
  /// Starts afresh with `count` new elements and room for `capacity`.
  bool Init(int64_t count, int64_t capacity = 0) {
    Clear();
    return Reserve(std::max<int64_t>(capacity, 0)) && SetCount(count);
  }

  bool Add(T item) {
    return Try([&] { items_.push_back(std::move(item)); });
  }
  T* AddNew() { return Add(T()) ? &Last() : nullptr; }
  /// `index` is clamped: below 0 is the front, past the end appends.
  bool InsertAt(int64_t index, T item) {
    return Try([&] { items_.insert(items_.begin() + Clamp(index), std::move(item)); });
  }
  T* InsertNewAt(int64_t index) {
    const int64_t place = Clamp(index);
    return InsertAt(place, T()) ? &items_[place] : nullptr;
  }
  /// `items` must not lie in this array, here and in `Assign`.
  bool Append(std::span<const T> items) {
    return Try([&] { items_.insert(items_.end(), items.begin(), items.end()); });
  }
  bool Assign(std::span<const T> items) {
    return Try([&] { items_.assign(items.begin(), items.end()); });
  }

  /// Removes the part of [index, index + count) that exists. False only for a negative `count`.
  bool RemoveRange(int64_t index, int64_t count) {
    if (count < 0) return false;
    const auto first = items_.begin() + Clamp(index);
    const auto last = items_.begin() + Clamp(index + count);
    if constexpr (std::is_trivially_destructible_v<T>) {
      items_.erase(first, last);
    } else {
      const std::vector<T> leaving(std::make_move_iterator(first), std::make_move_iterator(last));
      items_.erase(first, last);
    }
    return true;
  }
  void RemoveAt(int64_t index) { RemoveRange(index, 1); }
  /// Removes every element and keeps the storage.
  void Clear() { RemoveRange(0, Count()); }
  /// Removes every element and frees the storage.
  void RemoveAll() { Storage().swap(items_); }

  // For range-based `for`, `std::span` and the standard algorithms.
  T* data() { return items_.data(); }
  const T* data() const { return items_.data(); }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  T* begin() { return data(); }
  T* end() { return data() + size(); }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size(); }

  friend bool operator==(const DynArray& a, const DynArray& b) { return a.items_ == b.items_; }

 private:
  using Storage = AccountedVector<T>;

  int64_t Clamp(int64_t index) const { return std::clamp<int64_t>(index, 0, Count()); }

  template <class Growth>
  static bool Try(Growth growth) {
    try {
      growth();
      return true;
    } catch (const std::bad_alloc&) {
      return false;
    } catch (const std::length_error&) {
      return false;
    }
  }

  Storage items_;
};

template <class T>
using PodArray = DynArray<T>;

using ByteArray = DynArray<uint8_t>;
using FloatArray = DynArray<float>;
using IndexArray = DynArray<uint32_t>;

}  // namespace dioramix
