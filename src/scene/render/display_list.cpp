#include "scene/render/display_list.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <utility>

namespace dioramix {
namespace {

constexpr uint32_t kSignBit = 0x80000000;

// Unsigned numbers in the order of the values.
uint32_t Ordinal(int32_t value) { return static_cast<uint32_t>(value) ^ kSignBit; }
uint32_t Ordinal(float value) {
  const auto bits = std::bit_cast<uint32_t>(value);
  return bits & kSignBit ? ~bits : bits | kSignBit;
}

float SortDepth(const DisplayListEntry& entry, SortMode mode) {
  switch (mode) {
    case SortMode::Nearest: return entry.maxDepth;
    case SortMode::Middle: return (entry.minDepth + entry.maxDepth) * 0.5f;
    default: return entry.minDepth;
  }
}

uint64_t SortGroup(const KLRInstance3d& instance, const DisplayOrder& order) {
  const uint64_t layer = Ordinal(instance.GetRenderLayer());
  const uint64_t key = Ordinal(instance.GetSortKey());
  const uint64_t group = order.byLayer ? layer << 32 | key : key << 32 | layer;
  return order.highestFirst ? ~group : group;
}

/// The length of the run that shares the first rank's render layer.
template <class Iterator>
size_t LayerLength(Iterator first, Iterator last) {
  const uint64_t layer = first->group >> 32;
  return std::partition_point(first, last, [layer](const auto& rank) { return rank.group >> 32 == layer; }) - first;
}

}  // namespace

void DisplayList::Reset(const DisplayOrder& order) {
  order_ = order;
  ranks_.clear();
  entries_.clear();
}

void DisplayList::Add(DisplayListEntry entry) {
  const Rank rank{SortGroup(*entry.instance, order_), Ordinal(SortDepth(entry, order_.sortMode)),
                  static_cast<uint32_t>(entries_.size())};
  entries_.push_back(std::move(entry));
  ranks_.push_back(rank);
}

void DisplayList::Sort() {
  // The passes of a still frame, and the frames of most scenes, list their entries in the order that they were drawn in
  // the last time. No two ranks are equal, so an order in which every rank is below the next is the sorted order.
  const size_t count = ranks_.size();
  bool sorted = false;
  if (lastOrder_.size() == count && count > 1) {
    reordered_.resize(count);
    for (size_t i = 0; i < count; ++i) reordered_[i] = ranks_[lastOrder_[i]];
    sorted = std::adjacent_find(reordered_.begin(), reordered_.end(), std::greater_equal<>()) == reordered_.end();
    if (sorted) ranks_.swap(reordered_);
  }
  if (!sorted) std::sort(ranks_.begin(), ranks_.end());
  lastOrder_.resize(count);
  for (size_t i = 0; i < count; ++i) lastOrder_[i] = ranks_[i].index;
}

std::span<const DisplayList::Rank> DisplayList::TakeTopLayer(std::span<const Rank>& ranks) const {
  const std::span<const Rank> all = std::exchange(ranks, {});
  if (!order_.byLayer || all.empty()) return all;

  if (order_.highestFirst) {
    const size_t length = LayerLength(all.begin(), all.end());
    ranks = all.subspan(length);
    return all.first(length);
  }
  const size_t length = LayerLength(all.rbegin(), all.rend());
  ranks = all.first(all.size() - length);
  return all.last(length);
}

}  // namespace dioramix
