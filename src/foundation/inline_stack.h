#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

namespace dioramix {

/// A stack of any height that allocates nothing, and costs nothing to make, up to `kInline` elements: what a walk
/// over a tree uses in place of recursion.
template <class T, size_t kInline = 64>
class InlineStack {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  InlineStack() {}

  bool IsEmpty() const { return size_ == 0; }
  size_t Size() const { return size_; }

  /// The stack must not be empty. Valid until the next `Push`.
  T& Top() { return size_ > kInline ? spilled_.back() : inline_[size_ - 1]; }
  const T& Top() const { return size_ > kInline ? spilled_.back() : inline_[size_ - 1]; }

  void Push(const T& value) {
    if (size_ < kInline) {
      std::construct_at(&inline_[size_], value);
    } else {
      spilled_.push_back(value);
    }
    ++size_;
  }

  /// The stack must not be empty.
  T Pop() {
    const T top = Top();
    if (size_-- > kInline) spilled_.pop_back();
    return top;
  }

  void Clear() {
    spilled_.clear();
    size_ = 0;
  }

 private:
  union {
    T inline_[kInline];
  };
  std::vector<T> spilled_;
  size_t size_ = 0;
};

}  // namespace dioramix
