/*
 * Keeps a node's matrices, appearance values and redraw marks in step. Appearance setters store a
 * value and send marks up through the parents with PropagateFlag; a transform change also runs
 * down the tree with InvalidateTransform, which makes the cached world matrices stale until
 * GetWorldMatrix is asked for one. Both walks can stop early at nodes that are marked already, so
 * a method that marks its own instance and the ancestors has to do the ancestors first.
 */
#include "scene/objects/instance3d.h"

#include <cmath>

#include "foundation/inline_stack.h"
#include "scene/objects/instance2d.h"
#include "scene/tree_walk.h"

namespace dioramix {
namespace {

constexpr float kSmallestOpacityChange = 0.0001f;

bool IsInvalidated(const KLRInstance3d& instance) {
  return instance.IsDirty() && instance.TestFlag(kChangeMarks) && instance.TestFlag(InstanceFlag::WorldMatrixStale);
}

}  // namespace

KLRInstance3d::KLRInstance3d() { Init(); }

// An instance that is a member of another object never sees a last release.
KLRInstance3d::~KLRInstance3d() { ReleaseChildren(); }

void KLRInstance3d::Init() {
  KLRInstance3d::ReleaseLinks();
  SetFlags(0);
  SetFlag(ComponentFlag::Visible, true);
  SetFlag(InstanceFlags{InstanceFlag::AntiAliased, InstanceFlag::ZBuffered}, true);
  // Without a parent the identity world matrix set below is right already; a reset node that still
  // has parents must work it out again.
  SetFlag(InstanceFlag::WorldMatrixStale, GetParent() != nullptr);
  local_ = world_ = Matrix34::Identity();
  opacity_ = 1;
  renderLayer_ = sortKey_ = edgeFlag_ = 0;
  screenRect_ = previousScreenRect_ = {};
  screenRectCount_ = 0;
  layer2dVersion_ = -1;
  layer2dClickable_ = false;
  wireColor_ = {};
  preliteColor_ = {0, 0, 0.99f};
  cursors_ = {};
}

void KLRInstance3d::SetLocalMatrix(const Matrix34& matrix) {
  if (matrix == local_) return;
  local_ = matrix;
  // Must come before InvalidateTransform, which puts these marks on the instance itself;
  // PropagateFlag would then take them as passed on and leave the ancestors unmarked.
  PropagateFlag(kChangeMarks);
  InvalidateTransform();
}

void KLRInstance3d::ResetLocalMatrix() {
  local_.SetIdentity();
  InvalidateTransform();
}

void KLRInstance3d::TranslateLocal(Point3 offset) {
  local_.Translate(offset);
  InvalidateTransform();
}

const Matrix34& KLRInstance3d::GetWorldMatrix() {
  InlineStack<KLRInstance3d*> stale;
  for (KLRInstance3d* node = this; node && node->TestFlag(InstanceFlag::WorldMatrixStale); node = node->GetParent()) {
    stale.Push(node);
  }
  // The node nearest the root was pushed last and comes off first, so parent->world_ is current
  // when its child multiplies by it.
  while (!stale.IsEmpty()) {
    KLRInstance3d& node = *stale.Pop();
    const KLRInstance3d* parent = node.GetParent();
    node.world_ = parent ? node.local_ * parent->world_ : node.local_;
    if (parent) node.SetFlag(InstanceFlag::WorldMatrixStale, false);
  }
  return world_;
}

void KLRInstance3d::SetWorldMatrix(const Matrix34& matrix) {
  KLRInstance3d* parent = GetParent();
  // Solves world = local * parent for local: under a parent moved by (10, 0, 0), a target at (12,
  // 0, 0) stores an offset of (2, 0, 0).
  SetLocalMatrix(parent ? matrix * parent->GetWorldMatrix().GetInverse() : matrix);
}

void KLRInstance3d::InvalidateTransform() {
  TreeWalk<KLRInstance3d> walk(this);
  for (KLRInstance3d* node = this; node;) {
    const bool done = node != this && IsInvalidated(*node);
    if (!done) {
      node->SetFlag(ComponentFlag::Dirty, true);
      node->SetFlag(kChangeMarks | InstanceFlag::WorldMatrixStale, true);
    }
    node = walk.Next(&KLRInstance3d::GetChild, done);
  }
}

void KLRInstance3d::SetVisible(bool on) {
  if (on == IsVisible()) return;
  PropagateFlag(kChangeMarks);
  Base::SetVisible(on);
}

void KLRInstance3d::SetCollapsed(bool on) {
  if (on == IsCollapsed()) return;
  PropagateFlag(kChangeMarks);
  SetFlagOnSubtree(*this, kChangeMarks, true);
  SetFlag(InstanceFlag::Collapsed, on);
}

void KLRInstance3d::SetNoShadow(bool on) {
  SetFlag(InstanceFlag::NoShadow, on);
  // Asked after the flag is stored. With `on` true CastsShadow() is false, so the mark goes up;
  // with `on` false it goes up only if the instance is drawn, as otherwise no shadow comes back.
  if (CastsShadow() != on) PropagateFlag(InstanceFlag::ShadowChanged);
}

void KLRInstance3d::SetOpacity(float opacity) {
  if (std::abs(opacity - opacity_) > kSmallestOpacityChange) {
    opacity_ = opacity;
    PropagateFlag(kChangeMarks);
  }
}

void KLRInstance3d::SetRenderLayer(int32_t layer) {
  renderLayer_ = layer;
  PropagateFlag(kChangeMarks);
}

void KLRInstance3d::SetEdgeFlag(int32_t value) {
  if (value == edgeFlag_) return;
  edgeFlag_ = value;
  PropagateFlag(InstanceFlag::Changed);
}

void KLRInstance3d::PropagateFlag(InstanceFlags mask, bool on) {
  if (on) SetDirty(true);
  if (HasAllFlags(mask)) return;

  InlineStack<KLRInstance3d*> pending;
  pending.Push(this);
  while (!pending.IsEmpty()) {
    for (KLRInstance3d* parent : pending.Pop()->parents_) {
      // Stopping at a shared ancestor that is marked already keeps the walk from following every path through it.
      const bool shared = parent->GetParentCount() > 1;
      // Read before SetFlag below, which would make every parent look marked.
      const bool marked = on ? parent->HasAllFlags(mask) : !parent->TestFlag(mask);
      if (shared && on) parent->SetDirty(true);
      parent->SetFlag(mask, on);
      if (!shared || !marked) pending.Push(parent);
    }
  }
}

void KLRInstance3d::PushScreenRect(const Rect& rect) {
  ++screenRectCount_;
  previousScreenRect_ = std::exchange(screenRect_, rect);
}

void SetFlagOnSubtree(KLRInstance3d& root, FlagMask mask, bool on) {
  TreeWalk<KLRInstance3d> walk(&root);
  for (KLRInstance3d* node = &root; node;) {
    const bool agrees = node != &root && node->TestFlag(mask) == on;
    node->SetFlag(mask, on);
    node = walk.Next(&KLRInstance3d::GetChild, agrees);
  }
}

}  // namespace dioramix
