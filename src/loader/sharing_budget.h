#pragma once

#include <cstdint>

namespace dioramix {

class KLRInstance3d;

/// Limits how far one load multiplies the instance tree. An instance is visited once for each path that leads to it, so
/// a few dozen elements that attach instances twice would otherwise make a tree that no walk gets through.
class SharingBudget {
 public:
  /// The most visits that sharing may add to a walk.
  static constexpr int64_t kMaxRepeats = 2'000'000;

  /// Accounts for making `child` a child of `parent`. False if that passes the limit; all further sharing then does.
  bool Charge(const KLRInstance3d& parent, KLRInstance3d& child);

 private:
  int64_t remaining_ = kMaxRepeats;
};

}  // namespace dioramix
