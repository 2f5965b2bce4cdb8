#pragma once

#include <cstdint>
#include <functional>

#include "foundation/inline_stack.h"

namespace dioramix {

/// The position of a depth-first, pre-order walk over nodes that answer `GetChildCount`. It holds no references, so
/// the nodes above the current one must outlive it.
template <class Node>
class TreeWalk {
 public:
  /// A walk ends after looking at this many slots. Sharing lets a few dozen nodes form billions of paths.
  static constexpr int32_t kMaxSteps = 1 << 22;

  explicit TreeWalk(Node* root = nullptr) : current_(root) {}

  void Reset(Node* root) {
    levels_.Clear();
    current_ = root;
    steps_ = 0;
  }

  /// The node after the current one, or after its whole subtree with `skipChildren`; null at the end. Slots for which
  /// `getChild(node, index)` answers null are passed over.
  template <class GetChild>
  Node* Next(GetChild getChild, bool skipChildren = false) {
    if (current_ && !skipChildren) levels_.Push({current_, 0});
    for (; !levels_.IsEmpty(); levels_.Pop()) {
      Level& level = levels_.Top();
      while (level.nextChild < level.parent->GetChildCount() && steps_ < kMaxSteps) {
        ++steps_;
        if (Node* child = std::invoke(getChild, level.parent, level.nextChild++)) return current_ = child;
      }
    }
    return current_ = nullptr;
  }

  Node* GetCurrent() const { return current_; }
  Node* GetParent() const { return levels_.IsEmpty() ? nullptr : levels_.Top().parent; }
  /// 0 at the root, 1 at its children.
  int32_t GetDepth() const { return static_cast<int32_t>(levels_.Size()); }

 private:
  struct Level {
    Node* parent;
    int32_t nextChild;
  };

  InlineStack<Level> levels_;
  Node* current_;
  int32_t steps_ = 0;
};

}  // namespace dioramix
