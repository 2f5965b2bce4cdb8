/*
 * Steps a cursor through the tree and offers the event to a node before its children, after them,
 * or both. Enter decides on the way down and Leave on the way up; a null `node_` ends the walk, so
 * a further one needs Init.
 */
#include "interaction/interactor_walker.h"

namespace dioramix {

void KLRInteractorWalker::Init(KLRInteractorNode* root, bool fromParent) {
  node_ = !root ? nullptr : fromParent ? root->GetParent() : root->GetFirstChild();
  top_ = node_ ? node_->GetParent() : nullptr;
  failed_ = false;
}

bool KLRInteractorWalker::Walk(KLREvent& event) {
  while (node_) {
    if (Enter(event)) {
      node_ = node_->GetFirstChild();
    } else if (node_) {
      Leave(event);
    }
  }
  return !failed_;
}

bool KLRInteractorWalker::Has(InteractorFlag flag) const {
  const IKLRInteractor* interactor = node_->GetInteractor();
  return interactor && interactor->TestFlags(flag);
}

bool KLRInteractorWalker::Offer(KLREvent& event) {
  const ComPtr<IKLRInteractor> interactor = node_->GetInteractor();
  if (!interactor->Accepts(&event)) return true;

  // Taken before the action runs, since afterwards `node_` may be deleted and cannot be asked.
  const std::weak_ptr<const void> life = node_->GetLifeToken();
  failed_ = !interactor->Handle(event);
  if (failed_ || life.expired()) node_ = nullptr;
  return node_ != nullptr;
}

bool KLRInteractorWalker::Enter(KLREvent& event) {
  // An inactive node hides its whole subtree, whereas one without Process is passed over and its
  // children can still see the event.
  if (!Has(InteractorFlag::Active)) return false;

  // Taken first: a leaf whose action adds interactors below it must not get the event again on the way up.
  const bool hasChildren = node_->GetFirstChild() != nullptr;
  if (!Has(InteractorFlag::Process)) return hasChildren;

  const bool descends = hasChildren && Has(InteractorFlag::Propagate);
  if ((!hasChildren || Has(InteractorFlag::BeforeChildren)) && !Offer(event)) return false;
  // The action may have removed the children, so they are looked for again.
  return descends && node_->GetFirstChild();
}

void KLRInteractorWalker::Leave(KLREvent& event) {
  while (!node_->GetNextSibling()) {
    node_ = node_->GetParent() == top_ ? nullptr : node_->GetParent();
    if (!node_) return;
    if (Has(InteractorFlag::Process) && Has(InteractorFlag::AfterChildren) && !Offer(event)) return;
  }
  node_ = node_->GetNextSibling();
}

}  // namespace dioramix
