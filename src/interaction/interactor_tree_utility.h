/*
 * Forwards each call to the node that it is given and keeps no state, so one object serves any
 * tree; results, null answers and ownership are those of KLRInteractorNode.
 */
#pragma once

#include <cstdint>
#include <utility>

#include "interaction/interactor_node.h"

namespace dioramix {

/// The operations of KLRInteractorNode. They are virtual so that a component outside the library, which cannot link
/// to them, can call them.
class KLRInteractorTreeUtility : public Implements<KLRInteractorTreeUtility> {
 public:
  static constexpr Guid kId{"18971A5A-C19A-4E22-8556-AF60D8331A80"};

  using Node = KLRInteractorNode;

  // Callers compiled elsewhere reach these by their place in the virtual table, so reordering or
  // removing a method, or changing its signature, breaks them.
  virtual Node* InsertAfter(Node& node, IKLRInteractor* interactor) { return node.InsertAfter(interactor); }
  // `added` is taken over in any case: if `node` has no parent, it is deleted with its subtree and
  // the answer is null.
  virtual Node* LinkAfter(Node& node, Node::Owned added) { return node.LinkAfter(std::move(added)); }
  virtual Node* InsertBefore(Node& node, IKLRInteractor* interactor) { return node.InsertBefore(interactor); }
  virtual Node* LinkBefore(Node& node, Node::Owned added) { return node.LinkBefore(std::move(added)); }
  virtual Node* InsertChild(Node& node, IKLRInteractor* interactor, int32_t position) {
    return node.InsertChild(interactor, position);
  }
  virtual Node* LinkChild(Node& node, Node::Owned added, int32_t position) {
    return node.LinkChild(std::move(added), position);
  }

  // The walking methods take const nodes but answer ones that can be changed, still owned by the
  // tree.
  virtual Node* GetPrevSibling(const Node& node) { return node.GetPrevSibling(); }
  virtual Node* GetNextSibling(const Node& node) { return node.GetNextSibling(); }
  virtual Node* GetFirstChild(const Node& node) { return node.GetFirstChild(); }
  virtual Node* GetLastChild(const Node& node) { return node.GetLastChild(); }
  virtual Node* GetParent(const Node& node) { return node.GetParent(); }
  virtual Node* NextPreorder(const Node& node) { return node.NextPreorder(); }

  virtual void SetInteractor(Node& node, IKLRInteractor* interactor) { node.SetInteractor(interactor); }
  virtual IKLRInteractor* GetInteractor(const Node& node) { return node.GetInteractor(); }
};

using IKLRInteractorTreeUtility = KLRInteractorTreeUtility;

}  // namespace dioramix
