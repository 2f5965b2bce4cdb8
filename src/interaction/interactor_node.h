#pragma once

#include <cstdint>
#include <memory>

#include "scene/interaction_interfaces.h"

namespace dioramix {

/// A place in the tree that fixes the order in which interactors see events. A node holds its interactor and owns its
/// children; one without a parent is owned by whoever made or unlinked it.
class KLRInteractorNode {
 public:
  using Owned = std::unique_ptr<KLRInteractorNode>;

  /// The position at which scenes add their interactors. Stored scenes rely on the order that it gives: the first one
  /// added, then the others from the newest to the oldest.
  static constexpr int32_t kAfterFirstChild = -1;

  explicit KLRInteractorNode(IKLRInteractor* interactor = nullptr) : interactor_(interactor) {}
  KLRInteractorNode(const KLRInteractorNode&) = delete;
  KLRInteractorNode& operator=(const KLRInteractorNode&) = delete;
  ~KLRInteractorNode() { RemoveChildren(); }

  /// Null at a scene's root.
  IKLRInteractor* GetInteractor() const { return interactor_.Get(); }
  void SetInteractor(IKLRInteractor* interactor) { interactor_ = interactor; }

  // ---- Walking. Each answers null where there is no such node.

  KLRInteractorNode* GetParent() const { return parent_; }
  KLRInteractorNode* GetFirstChild() const { return firstChild_; }
  KLRInteractorNode* GetLastChild() const { return lastChild_; }
  KLRInteractorNode* GetPrevSibling() const { return previous_; }
  KLRInteractorNode* GetNextSibling() const { return next_; }
  /// The first child, else the next sibling, else that of the nearest ancestor that has one.
  KLRInteractorNode* NextPreorder() const;

  /// Expires with the node, for a caller whose callee may delete it.
  std::weak_ptr<const void> GetLifeToken() const { return life_; }

  // ---- Adding. Each answers the new node. A node without a parent takes no siblings, and answers null.

  KLRInteractorNode* LinkAfter(Owned node);
  KLRInteractorNode* LinkBefore(Owned node);
  /// `position` is the number of children to leave before the new one, or kAfterFirstChild.
  KLRInteractorNode* LinkChild(Owned node, int32_t position);

  KLRInteractorNode* InsertAfter(IKLRInteractor* interactor);
  KLRInteractorNode* InsertBefore(IKLRInteractor* interactor);
  KLRInteractorNode* InsertChild(IKLRInteractor* interactor, int32_t position);

  // ---- Removing

  /// Takes the node out of its tree with all that is below it; null for a node without a parent.
  [[nodiscard]] Owned Unlink();
  /// `Unlink`, but the node loses its children.
  [[nodiscard]] Owned RemoveSubtree();
  /// `RemoveSubtree`, and it loses its interactor too.
  [[nodiscard]] Owned Destroy();
  void RemoveChildren();

 private:
  /// Makes `node` the child before `successor`, or the last for null.
  KLRInteractorNode* Adopt(Owned node, KLRInteractorNode* successor);

  KLRInteractorNode* parent_ = nullptr;
  KLRInteractorNode* firstChild_ = nullptr;
  KLRInteractorNode* lastChild_ = nullptr;
  KLRInteractorNode* previous_ = nullptr;
  KLRInteractorNode* next_ = nullptr;
  ComPtr<IKLRInteractor> interactor_;
  std::shared_ptr<const void> life_ = std::make_shared<char>();
};

}  // namespace dioramix
