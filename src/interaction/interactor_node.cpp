/*
 * Keeps an ordered tree of interactors in raw links, where being linked below a parent means being
 * owned by it. Nodes enter the tree through Adopt and leave it through Unlink, so the links of
 * both neighbours are mended in those two places.
 */
#include "interaction/interactor_node.h"

#include <utility>

namespace dioramix {

KLRInteractorNode* KLRInteractorNode::NextPreorder() const {
  if (firstChild_) return firstChild_;
  // Climbs past the node that it was called on, up to the root, so a caller that wants one subtree
  // must stop by itself.
  const KLRInteractorNode* node = this;
  while (node && !node->next_) node = node->parent_;
  return node ? node->next_ : nullptr;
}

KLRInteractorNode* KLRInteractorNode::LinkAfter(Owned node) {
  return parent_ ? parent_->Adopt(std::move(node), next_) : nullptr;
}

KLRInteractorNode* KLRInteractorNode::LinkBefore(Owned node) {
  return parent_ ? parent_->Adopt(std::move(node), this) : nullptr;
}

KLRInteractorNode* KLRInteractorNode::LinkChild(Owned node, int32_t position) {
  KLRInteractorNode* successor = firstChild_;
  // For children A, B, C, position 2 makes C the successor and -1 makes it B; a position past the
  // end leaves null, which appends.
  for (int32_t skip = position < 0 ? 1 : position; successor && skip > 0; --skip) successor = successor->next_;
  return Adopt(std::move(node), successor);
}

KLRInteractorNode* KLRInteractorNode::InsertAfter(IKLRInteractor* interactor) {
  return LinkAfter(std::make_unique<KLRInteractorNode>(interactor));
}

KLRInteractorNode* KLRInteractorNode::InsertBefore(IKLRInteractor* interactor) {
  return LinkBefore(std::make_unique<KLRInteractorNode>(interactor));
}

KLRInteractorNode* KLRInteractorNode::InsertChild(IKLRInteractor* interactor, int32_t position) {
  return LinkChild(std::make_unique<KLRInteractorNode>(interactor), position);
}

KLRInteractorNode* KLRInteractorNode::Adopt(Owned node, KLRInteractorNode* successor) {
  KLRInteractorNode* child = node.release();
  if (!child) return nullptr;

  child->parent_ = this;
  child->next_ = successor;
  // With children A, B and successor B, the exchange sets B's `previous_` to the new child and
  // hands it A as its own; the next line then sets A's `next_`.
  child->previous_ = std::exchange(successor ? successor->previous_ : lastChild_, child);
  (child->previous_ ? child->previous_->next_ : firstChild_) = child;
  return child;
}

KLRInteractorNode::Owned KLRInteractorNode::Unlink() {
  if (!parent_) return nullptr;
  (previous_ ? previous_->next_ : parent_->firstChild_) = next_;
  (next_ ? next_->previous_ : parent_->lastChild_) = previous_;
  parent_ = previous_ = next_ = nullptr;
  return Owned(this);
}

KLRInteractorNode::Owned KLRInteractorNode::RemoveSubtree() {
  RemoveChildren();
  return Unlink();
}

KLRInteractorNode::Owned KLRInteractorNode::Destroy() {
  // A node without a parent loses its interactor and children too, though the answer is null.
  interactor_.Reset();
  return RemoveSubtree();
}

void KLRInteractorNode::RemoveChildren() {
  // Grandchildren move up before their parent goes, so that no depth of tree makes this recurse.
  while (firstChild_) {
    const Owned child = firstChild_->Unlink();
    while (child->firstChild_) Adopt(child->firstChild_->Unlink(), nullptr);
  }
}

}  // namespace dioramix
