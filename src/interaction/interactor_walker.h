#pragma once

#include "interaction/interactor_node.h"

namespace dioramix {

/// Takes one event through the interactors below a node, depth first, as their InteractorFlags direct.
///
/// An action may change the tree meanwhile. The walk ends if the node that ran it is gone.
class KLRInteractorWalker {
 public:
  KLRInteractorWalker() = default;
  explicit KLRInteractorWalker(KLRInteractorNode* root) { Init(root); }

  /// The walk starts at the first child of `root`, or with `fromParent` at its parent. `root` may be null.
  void Init(KLRInteractorNode* root, bool fromParent = false);
  void Clear() { Init(nullptr); }

  /// False if an interactor's action failed; those after it then do not see the event.
  bool Walk(KLREvent& event);

 private:
  bool Has(InteractorFlag flag) const;
  /// Lets the current node handle the event. False, with no current node left, if that ends the walk.
  bool Offer(KLREvent& event);
  /// Handles the event on the way down, and answers whether to go on to the children.
  bool Enter(KLREvent& event);
  /// Moves to the next sibling, or climbs to that of an ancestor.
  void Leave(KLREvent& event);

  KLRInteractorNode* node_ = nullptr;
  const KLRInteractorNode* top_ = nullptr;  ///< The climb stops below this node.
  bool failed_ = false;
};

}  // namespace dioramix
