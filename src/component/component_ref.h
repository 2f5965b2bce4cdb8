#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "component/component.h"

namespace dioramix {

/// A link from one component to another, of the class T.
///
/// A link to a member of a repository lasts as long as that membership: once the component has left, the link reads
/// null. A counted link keeps its component alive; an uncounted one reads null when the component is gone. T may be
/// incomplete wherever the link is neither set nor read.
template <class T = IKLRComponent>
class ComponentRef {
 public:
  T* Get() const { return static_cast<T*>(Resolve()); }

  IKLRComponent* Resolve() const {
    IKLRComponent* target = counted_ ? counted_.Get() : uncounted_.Get();
    return target && (membership_ == 0 || membership_ == target->GetMembership()) ? target : nullptr;
  }

  /// Null empties the link. Setting what it already points at changes nothing.
  bool Set(T* component, bool counted = true) {
    IKLRComponent* target = component;
    if (target && target == Resolve()) return true;

    membership_ = target ? target->GetMembership() : 0;
    uncounted_ = counted ? nullptr : target;
    counted_ = counted ? target : nullptr;
    return true;
  }

  /// A counted link, after filing a component that has no owner in `owner` (see AdoptOwner).
  bool SetWithOwner(T* component, KLRRepository* owner) {
    const ComPtr<IKLRComponent> held = component;
    const bool adopted = !held || held->AdoptOwner(owner);
    return Set(component) && adopted;
  }

  void Release() {
    membership_ = 0;
    uncounted_ = {};
    counted_.Reset();
  }

 private:
  ComPtr<IKLRComponent> counted_;
  WeakPtr<IKLRComponent> uncounted_;
  uint32_t membership_ = 0;
};

/// An array of counted links, any of which may be empty. A link leaves the array before its component is released, so
/// what the release sets off finds the array in order.
template <class T = IKLRComponent>
class ComponentRefList {
 public:
  static constexpr int32_t kAppend = -1;

  /// The length beyond which SetAt and SetCount refuse to grow the array with empty links.
  static constexpr int32_t kMaxSparseCount = 1 << 20;

  int32_t GetCount() const { return static_cast<int32_t>(links_.size()); }
  bool IsEmpty() const { return links_.empty(); }

  /// Null for an empty link or an index out of range.
  T* Get(int32_t index) const { return Contains(index) ? links_[index].Get() : nullptr; }

  /// -1 if no link points at `component`.
  int32_t IndexOf(const T* component) const {
    const auto found = std::find_if(begin(), end(), [&](const auto& link) { return link.Get() == component; });
    return found == end() ? -1 : static_cast<int32_t>(found - begin());
  }

  /// Like ComponentRef::SetWithOwner. An index past the end grows the array with empty links.
  bool SetAt(T* component, KLRRepository* owner, int32_t index) {
    if (index == kAppend) index = GetCount();
    if (index < 0 || index > std::max(GetCount(), kMaxSparseCount - 1)) return false;

    ComponentRef<T> link;
    const bool adopted = link.SetWithOwner(component, owner);
    if (index >= GetCount()) links_.resize(static_cast<size_t>(index) + 1);
    std::swap(links_[index], link);
    return adopted;
  }

  bool Append(T* component, KLRRepository* owner = nullptr) { return SetAt(component, owner, kAppend); }

  /// Cuts links off the end, or adds empty ones.
  bool SetCount(int32_t count) {
    if (count < 0 || count > std::max(GetCount(), kMaxSparseCount)) return false;
    if (count < GetCount()) return RemoveRange(count, GetCount() - count);
    links_.resize(count);
    return true;
  }

  /// False for an index out of range.
  bool RemoveAt(int32_t index) {
    if (!Contains(index)) return false;
    const ComponentRef<T> removed = std::move(links_[index]);
    links_.erase(links_.begin() + index);
    return true;
  }

  /// Removes what lies of [index, index + count) within the array. False for a negative count.
  bool RemoveRange(int32_t index, int32_t count) {
    if (count < 0) return false;
    const auto first = links_.begin() + std::clamp<int64_t>(index, 0, GetCount());
    const auto last = links_.begin() + std::clamp<int64_t>(int64_t{index} + count, 0, GetCount());
    const std::vector<ComponentRef<T>> removed(std::make_move_iterator(first), std::make_move_iterator(last));
    links_.erase(first, last);
    return true;
  }

  void Clear() { std::exchange(links_, {}); }

  auto begin() const { return links_.begin(); }
  auto end() const { return links_.end(); }

 private:
  bool Contains(int32_t index) const { return index >= 0 && index < GetCount(); }

  std::vector<ComponentRef<T>> links_;
};

}  // namespace dioramix
