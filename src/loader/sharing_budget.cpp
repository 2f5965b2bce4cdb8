/*
 * Prices each new parent link by the visits it adds to a walk of the tree: the paths that lead to
 * the parent times the visits below the child. Charge takes that from what is left of the budget.
 */
#include "loader/sharing_budget.h"

#include <algorithm>
#include <vector>

#include "scene/instance_tree_iterator.h"

namespace dioramix {
namespace {

// Both stop counting once they have passed `limit`.

int64_t CountPathsTo(const KLRInstance3d& instance, int64_t limit) {
  int64_t paths = 0;
  std::vector<const KLRInstance3d*> branches;
  for (const KLRInstance3d* current = &instance; paths <= limit;) {
    // The walk climbs by the first parent and puts the others aside; each arrival at a parentless
    // instance completes one path.
    for (int32_t i = 1; i < current->GetParentCount(); ++i) branches.push_back(current->GetParent(i));
    if ((current = current->GetParent())) continue;

    ++paths;
    if (branches.empty()) break;
    current = branches.back();
    branches.pop_back();
  }
  return paths;
}

int64_t CountVisitsFrom(KLRInstance3d& instance, int64_t limit) {
  int64_t visits = 1;
  for (KLRInstanceTreeIterator walk(&instance); visits <= limit && walk.Next();) ++visits;
  return visits;
}

}  // namespace

bool SharingBudget::Charge(const KLRInstance3d& parent, KLRInstance3d& child) {
  const int64_t firstUse = child.GetParentCount() == 0 ? 1 : 0;
  // A child without a parent gets its first place free: under a parent with 3 paths it makes 2
  // copies, and with 10 visits below it that costs 20. The limit is one higher to make up for this
  // subtraction, so a count that was cut short still exceeds the budget.
  const int64_t copies = CountPathsTo(parent, remaining_ + 1) - firstUse;
  if (copies == 0) return true;

  const int64_t cost = copies * CountVisitsFrom(child, remaining_);
  const bool affordable = cost <= remaining_;
  remaining_ = std::max<int64_t>(remaining_ - cost, 0);
  return affordable;
}

}  // namespace dioramix
