// How a KLRInstance3d is tied to its children, parents, geometry, materials and 2D layer.

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "component/repository.h"
#include "foundation/inline_stack.h"
#include "scene/objects/geometry3d.h"
#include "scene/objects/instance2d.h"
#include "scene/objects/instance3d.h"
#include "scene/objects/material.h"

namespace dioramix {
namespace {

using InstanceList = std::vector<ComPtr<KLRInstance3d>>;

/// As the place where an instance was last drawn, it has the next frame redraw everything.
constexpr Rect kEverywhere = {-32000, -32000, 32000, 32000};

constexpr int32_t kMaxSparseCount = ComponentRefList<>::kMaxSparseCount;

// Follows first parents only, the same chain that GetWorldMatrix uses.
void InvalidateScreenAbove(KLRInstance3d& instance) {
  for (KLRInstance3d* node = &instance; node; node = node->GetParent()) node->PushScreenRect(kEverywhere);
}

// An object that has an owner keeps it.
void OfferOwner(IKLRComponent* component, KLRRepository& owner) {
  if (component && !component->HasOwner()) component->SetOwner(&owner);
}

}  // namespace

// ---- Children

bool KLRInstance3d::SetChildAt(int32_t index, KLRInstance3d* child, KLRRepository* owner) {
  if (index == kAppend) index = GetChildCount();
  // A jump past the end may grow the list to at most kMaxSparseCount slots. A list that long or
  // longer grows only by one slot at a time, with index equal to GetChildCount().
  if (index < 0 || index > std::max(GetChildCount(), kMaxSparseCount - 1)) return false;
  // Refusing a cycle here is what lets the upward and downward walks end.
  if (child && (child == this || DescendsFrom(*child))) return false;

  ComPtr<KLRInstance3d> held = child;
  // Comes before the resize, so a refused owner leaves the slots as they were.
  if (child && !child->AdoptOwner(OwnerOr(owner))) return false;
  if (index >= GetChildCount()) children_.resize(static_cast<size_t>(index) + 1);

  ComPtr<KLRInstance3d>& slot = children_[index];
  if (slot != held) {
    // Only a child that leaves its slot needs this; filling an empty slot makes do with the marks
    // below.
    if (slot) InvalidateScreenAbove(*this);
    UnlinkChild(slot);
    if (child) child->AddParent(*this);
    slot = std::move(held);
  }
  if (child) child->InvalidateTransform();
  PropagateFlag(kChangeMarks);
  return true;
}

bool KLRInstance3d::HasChild(const KLRInstance3d& child) const {
  if (child.parents_.size() < children_.size()) {
    return std::find(child.parents_.begin(), child.parents_.end(), this) != child.parents_.end();
  }
  return std::find(children_.begin(), children_.end(), &child) != children_.end();
}

bool KLRInstance3d::SetChildByIndex(int32_t index, const KLRRepository* repository, int32_t id) {
  return repository && SetChildAt(index, repository->Get<KLRInstance3d>(id));
}

bool KLRInstance3d::RemoveChildAt(int32_t index) {
  if (index < 0 || index >= GetChildCount()) return false;
  InvalidateScreenAbove(*this);
  UnlinkChild(children_[index]);
  children_.erase(children_.begin() + index);
  return true;
}

bool KLRInstance3d::RemoveChild(const KLRInstance3d* child) {
  const auto found = std::find(children_.begin(), children_.end(), child);
  // When nothing is found the index equals GetChildCount(), which RemoveChildAt refuses: with 3
  // children it is 3.
  return RemoveChildAt(static_cast<int32_t>(found - children_.begin()));
}

void KLRInstance3d::SetChildCount(int32_t count) {
  if (count < 0 || count > std::max(GetChildCount(), kMaxSparseCount)) return;
  if (count < GetChildCount()) InvalidateScreenAbove(*this);
  // Resizing alone would drop the references but leave this instance in the parents_ of children
  // that live on.
  for (int32_t index = count; index < GetChildCount(); ++index) UnlinkChild(children_[index]);
  children_.resize(static_cast<size_t>(count));
}

bool KLRInstance3d::DescendsFrom(const KLRInstance3d& other) const {
  // Each parent link answers a child slot, so nothing can descend from an instance without
  // children. This spares the climb when a fresh leaf is added.
  if (other.children_.empty()) return false;

  std::unordered_set<const KLRInstance3d*> seenShared;
  InlineStack<const KLRInstance3d*> pending;
  pending.Push(this);
  while (!pending.IsEmpty()) {
    for (const KLRInstance3d* parent : pending.Pop()->parents_) {
      if (parent == &other) return true;
      // Paths multiply only at ancestors with several parents, so remembering just those keeps a
      // stack of diamonds from doubling the work at each level, and a plain chain costs no set
      // entries.
      if (parent->GetParentCount() <= 1 || seenShared.insert(parent).second) pending.Push(parent);
    }
  }
  return false;
}

void KLRInstance3d::RemoveParent(const KLRInstance3d& parent) {
  // Drops one entry, the oldest, so a child that sits in two slots of the same parent keeps its
  // other link. The entry must exist, since erasing end() is undefined.
  parents_.erase(std::find(parents_.begin(), parents_.end(), &parent));
}

void KLRInstance3d::UnlinkChild(ComPtr<KLRInstance3d>& slot) {
  // The local reference keeps the child alive through both calls, even when the slot held the last
  // one. The transform is invalidated after the link is gone because another parent may now be the
  // first.
  if (const ComPtr<KLRInstance3d> child = std::move(slot)) {
    child->RemoveParent(*this);
    child->InvalidateTransform();
  }
}

// ---- Geometry, materials and 2D layer

KLRGeometry3d* KLRInstance3d::GetGeometry() const { return geometry_.Get(); }

bool KLRInstance3d::SetGeometry(KLRGeometry3d* geometry, KLRRepository* owner) {
  return geometry_.SetWithOwner(geometry, OwnerOr(owner));
}

bool KLRInstance3d::SetGeometryByIndex(int32_t id, const KLRRepository* repository) {
  KLRGeometry3d* geometry = repository ? repository->Get<KLRGeometry3d>(id) : nullptr;
  // An unknown id returns false and leaves the current geometry in place.
  return geometry && geometry_.Set(geometry);
}

KLRMaterial* KLRInstance3d::GetMaterial(int32_t index) const { return materials_.Get(index); }

bool KLRInstance3d::SetMaterial(int32_t index, KLRMaterial* material, KLRRepository* owner) {
  return materials_.SetAt(material, OwnerOr(owner), index);
}

bool KLRInstance3d::SetMaterialByIndex(int32_t index, const KLRRepository* repository, int32_t id) {
  return repository && SetMaterial(index, repository->Get<KLRMaterial>(id));
}

void KLRInstance3d::SetLayer2d(KLRInstance2d* layer) {
  layer2d_ = layer;
  layer2dVersion_ = -1;
}

bool KLRInstance3d::HasLayer2dChild(bool clickableOnly) const {
  const KLRInstance3d* first = GetChild(0);
  // The layer is looked for on the first child, but the clickable switch is this instance's own.
  return first && first->layer2d_ && (layer2dClickable_ || !clickableOnly);
}

// ---- Ownership

bool KLRInstance3d::SetOwner(KLRRepository* owner) {
  if (owner == GetOwner()) return true;
  // With a null owner only this instance changes; the ones below keep theirs.
  if (owner) ShareOwner(*owner);
  return Base::SetOwner(owner);
}

void KLRInstance3d::ShareOwner(KLRRepository& owner) {
  struct Level {
    KLRInstance3d* node;
    int32_t nextChild;
  };
  // An explicit stack gives a post-order walk: if A holds B and C, and B holds D, the owner goes
  // to D, B and C, and SetOwner does A last.
  InlineStack<Level> levels;
  levels.Push({this, 0});
  while (!levels.IsEmpty()) {
    KLRInstance3d& node = *levels.Top().node;
    if (levels.Top().nextChild < node.GetChildCount()) {
      // The index is advanced before the push, which makes the child's level the top one. `node`
      // refers to the instance and not to the stack entry, so it stays valid.
      KLRInstance3d* child = node.GetChild(levels.Top().nextChild++);
      // An owned child is passed over with everything below it, which also stops a shared child
      // from being done twice.
      if (child && !child->HasOwner()) levels.Push({child, 0});
      continue;
    }
    OfferOwner(node.GetLayer2d(), owner);
    OfferOwner(node.GetGeometry(), owner);
    // The Base version is named because the override would start another ShareOwner walk from this
    // node.
    if (&node != this) node.Base::SetOwner(&owner);
    levels.Pop();
  }
}

// ---- Teardown

void KLRInstance3d::ReleaseLinks() {
  geometry_.Release();
  layer2d_.Reset();
  ClearMaterials();
  ReleaseChildren();
  Base::ReleaseLinks();
}

void KLRInstance3d::ReleaseChildren() {
  InstanceList orphans;
  const auto disown = [&orphans](KLRInstance3d& parent) {
    for (ComPtr<KLRInstance3d>& child : std::exchange(parent.children_, {})) {
      if (!child) continue;
      child->RemoveParent(parent);
      orphans.push_back(std::move(child));
    }
  };

  disown(*this);
  while (!orphans.empty()) {
    // Moved and not copied, as a second reference would hide that the count is 1. A node in two
    // slots of a dying tree comes up first with a count of 2 and is only invalidated, then with 1
    // and gives up its children.
    const ComPtr<KLRInstance3d> orphan = std::move(orphans.back());
    orphans.pop_back();
    // One that is about to die hands over its own children first, so that its death sets off no other.
    if (orphan->GetRefCount() == 1) {
      disown(*orphan);
    } else {
      orphan->InvalidateTransform();
    }
  }
}

void KLRInstance3d::UnlinkSubtree() {
  InstanceList subtree = {this};
  // The list grows while it is walked and holds a reference to each node, so none dies halfway. A
  // shared node may be listed twice, but its children_ is empty the second time.
  for (size_t i = 0; i < subtree.size(); ++i) {
    for (ComPtr<KLRInstance3d>& child : std::exchange(subtree[i]->children_, {})) {
      if (child) subtree.push_back(std::move(child));
    }
  }
  // Needs the loop above to have finished, since an empty children_ is how a parent inside the
  // subtree is told apart. The parents of the starting instance still hold it and stay.
  for (const ComPtr<KLRInstance3d>& node : subtree) {
    // A parent outside the subtree still holds the node, and so stays.
    std::erase_if(node->parents_, [](const KLRInstance3d* parent) { return parent->children_.empty(); });
    node->SetFlag(InstanceFlag::WorldMatrixStale, true);
  }
  for (const ComPtr<KLRInstance3d>& node : subtree) {
    node->layer2d_.Reset();
    node->geometry_.Release();
  }
}

void KLRInstance3d::Clear() {
  ClearMaterials();
  UnlinkSubtree();
}

}  // namespace dioramix
