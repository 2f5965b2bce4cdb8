#pragma once

#include <cstdint>

#include "scene/time_interfaces.h"
#include "scene/tree_walk.h"

namespace dioramix {

/// Walks the time elements below a root, as KLRInstanceTreeIterator walks instances: `Next` never answers the root,
/// and the tree must stay as it is meanwhile.
class KLRTimeTreeIterator {
 public:
  explicit KLRTimeTreeIterator(IKLRTimeBase* root) : walk_(root) {}

  /// Null at the end. Empty entries are passed over, and with `skipChildren` so is all below the current element.
  IKLRTimeBase* Next(bool skipChildren = false) { return walk_.Next(&IKLRTimeBase::GetChildTime, skipChildren); }

  IKLRTimeBase* GetCurrent() const { return walk_.GetCurrent(); }
  /// Null at the root.
  IKLRTimeBase* GetParent() const { return walk_.GetParent(); }
  /// 0 at the root, 1 at its children.
  int32_t GetDepth() const { return walk_.GetDepth(); }

 private:
  TreeWalk<IKLRTimeBase> walk_;
};

}  // namespace dioramix
