#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <span>
#include <utility>

#include "foundation/dyn_array.h"

// A comparator `compare(a, b)` is positive when `a` belongs first, negative when `b` does, and 0 for a tie.
//
// A quicksort on a fixed stack, which stays in bounds under an inconsistent order, such as NaN depths.
// Ties end in no particular order, so nothing whose order shows is sorted with it: the display list and the queue of
// delayed events break their ties by the order of the tree and of posting.

namespace dioramix {

/// The default comparator: smallest first.
struct Ascending {
  template <class T>
  int operator()(const T& a, const T& b) const {
    return (a < b) - (b < a);
  }
};

namespace detail {

template <class T, class Compare>
void InsertionSort(std::span<T> items, Compare& compare) {
  for (size_t next = 1; next < items.size(); ++next) {
    for (size_t i = next; i > 0 && compare(items[i - 1], items[i]) < 0; --i) std::swap(items[i - 1], items[i]);
  }
}

/// Splits around a median-of-three pivot into the two parts that remain to be sorted.
template <class T, class Compare>
std::pair<std::span<T>, std::span<T>> Partition(std::span<T> items, Compare& compare) {
  const auto order = [&](T& first, T& second) {
    if (compare(second, first) > 0) std::swap(first, second);
  };
  T& pivot = items[0];
  size_t low = 1;
  size_t high = items.size() - 1;
  std::swap(pivot, items[items.size() / 2]);
  order(items[low], items[high]);
  order(pivot, items[high]);
  order(items[low], pivot);
  for (;;) {
    do ++low;
    while (low < items.size() && compare(items[low], pivot) > 0);
    do --high;
    while (high > 0 && compare(items[high], pivot) < 0);
    if (low > high) break;
    std::swap(items[low], items[high]);
  }
  std::swap(pivot, items[high]);
  return {items.first(high), items.subspan(low)};
}

}  // namespace detail

/// Sorts an array or span. Below 16 elements, ties keep their order.
template <class Range, class Compare = Ascending>
void SortInPlace(Range&& range, Compare compare = {}) {
  constexpr size_t kShortRange = 16;
  std::span items(range.data(), range.size());
  // Taking the shorter part first keeps the depth below log2 of the count.
  std::array<decltype(items), 32> pending;
  size_t depth = 0;
  for (;;) {
    while (items.size() >= kShortRange) {
      const auto [left, right] = detail::Partition(items, compare);
      const bool leftFirst = left.size() <= right.size();
      pending[depth++] = leftFirst ? right : left;
      items = leftFirst ? left : right;
    }
    detail::InsertionSort(items, compare);
    if (depth == 0) return;
    items = pending[--depth];
  }
}

/// The sorted order of an array whose elements stay where they are. The array must outlive its use here.
template <class T>
class SortIndex {
 public:
  /// With `byIndex` false the elements themselves are sorted. False when memory runs out.
  template <class Compare = Ascending>
  bool Sort(DynArray<T>& source, Compare compare = {}, bool byIndex = true) {
    source_ = &source;
    if (!order_.Init(byIndex ? source.Count() : 0)) return false;
    std::iota(order_.begin(), order_.end(), 0);
    if (!byIndex) {
      SortInPlace(source, compare);
    } else if (source.Count() == 2) {
      // A tied pair changes places: ties are in no particular order.
      if (compare(source[0], source[1]) <= 0) std::swap(order_[0], order_[1]);
    } else {
      SortInPlace(order_, [&](int32_t a, int32_t b) { return compare(source[a], source[b]); });
    }
    return true;
  }

  /// The element of that rank in the last sort.
  T& At(int32_t rank) const { return (*source_)[order_.IsEmpty() ? rank : order_[rank]]; }
  /// Indexes into the source; empty after a sort in place.
  std::span<const int32_t> Order() const { return order_; }

  void Release() { *this = {}; }

 private:
  DynArray<int32_t> order_;
  DynArray<T>* source_ = nullptr;
};

}  // namespace dioramix
