#include "scene/render/display_list_builder.h"

#include <utility>

#include "scene/instance_tree_iterator.h"
#include "scene/objects/geometry3d.h"
#include "scene/objects/instance2d.h"
#include "scene/objects/material.h"
#include "scene/render/label_painter.h"

namespace dioramix {
namespace {

Matrix34 WithoutRotation(const Matrix34& m) {
  return {{Length(m.Row(0)), 0, 0}, {0, Length(m.Row(1)), 0}, {0, 0, Length(m.Row(2))}, m.Translation()};
}

/// A label or an animator that shares a texture may have cleared its mark before the faces that show it were drawn.
bool HasChangedTexture(const KLRMaterial& material, bool onFaces) {
  for (const TextureKind kind : {TextureKind::Diffuse, TextureKind::Light, TextureKind::Bump}) {
    const KLRTexture* texture = material.GetTexture(kind);
    if (texture && (texture->IsDirty() || (onFaces && texture->HasImage() && texture->IsNewToDevice()))) return true;
  }
  return false;
}

}  // namespace

DisplayListBuilder::DisplayListBuilder(const RenderContext& context, KLRInstance3d& root, const Rect& region,
                                       bool listAll, DisplayList& list, InvalidArea& invalid)
    : context_(context), root_(root), region_(region), listAll_(listAll), list_(list), invalid_(invalid) {}

void DisplayListBuilder::AddTree(const Matrix34& worldToView) {
  // An instance that loses a child gets a rectangle that covers everything, so the root's must be looked at too.
  Erase(root_);
  AddChildren(root_, root_.GetLocalMatrix() * worldToView, 0);
}

void DisplayListBuilder::AddShadowPlane(KLRInstance3d& plane, const Matrix34& worldToView) {
  const bool changed = TakeInstanceMarks(plane) || root_.TestFlag(kChangeMarks);
  const Matrix34 toView = plane.GetLocalMatrix() * worldToView;
  if (plane.IsDrawn()) {
    AddInstance(plane, toView, toView, changed);
  } else {
    Erase(plane);
  }
}

void DisplayListBuilder::AddChildren(const KLRInstance3d& parent, const Matrix34& parentToView, int32_t depth) {
  if (depth > kMaxDepth) return;
  for (const ComPtr<KLRInstance3d>& child : parent.GetChildList()) {
    if (!TakeVisit()) return;
    if (child) AddBranch(*child, parentToView, depth);
  }
}

void DisplayListBuilder::AddBranch(KLRInstance3d& instance, const Matrix34& parentToView, int32_t depth) {
  const bool changed = TakeInstanceMarks(instance);
  if (instance.IsCollapsed()) return EraseSubtree(instance);

  const bool billboard = instance.TestFlag(InstanceFlag::Billboard);
  if (billboard && context_.pass == PassKind::Shadow) return;

  const Matrix34 placed = instance.GetLocalMatrix() * parentToView;
  const Matrix34 toView = billboard ? WithoutRotation(placed) : placed;
  if (IsHidden(instance) && !context_.settings.keepHidden) {
    Erase(instance);
  } else {
    AddInstance(instance, placed, toView, changed);
  }
  // The children of a hidden instance still show. Stored scenes rely on it.
  AddChildren(instance, toView, depth + 1);
}

void DisplayListBuilder::AddInstance(KLRInstance3d& instance, const Matrix34& labelToView, const Matrix34& toView,
                                     bool changed) {
  DisplayListEntry entry;
  entry.matrix = labelToView;

  bool restyled = false;
  KLRInstance2d* label = context_.pass == PassKind::Shadow ? nullptr : instance.GetLayer2d();
  if (label) {
    entry.screenRect = PlaceLabel(context_, instance, *label, labelToView);
    restyled = TakeDirtyMark(*label);
  }
  KLRGeometry3d* geometry = instance.GetGeometry();
  if (geometry) changed |= PlaceGeometry(*geometry, toView, entry);

  if (entry.screenRect.IsEmpty()) return Erase(instance);
  if (!WithFringe(entry.screenRect).Overlaps(region_)) {
    // Outside a narrower region the instance may still be on the screen.
    if (region_ == kWholePlane) Erase(instance);
    return;
  }

  // A refined picture must not mix two states of the scene: ask for a new frame.
  if (context_.pass == PassKind::Refine && changed && &instance != context_.shadowPlane) {
    root_.SetFlag(InstanceFlag::Changed, true);
  }
  restyled |= TakeMaterialMarks(instance);
  const bool moved = Track(instance, entry.screenRect);
  if (!(listAll_ || changed || restyled || moved)) return;

  if (geometry) faces_ += geometry->GetFaceCount();
  listedArea_.Add(entry.screenRect);
  entry.instance = &instance;
  list_.Add(std::move(entry));
}

void DisplayListBuilder::EraseSubtree(KLRInstance3d& instance) {
  KLRInstanceTreeIterator below(&instance);
  for (KLRInstance3d* node = &instance; node && TakeVisit(); node = below.Next()) Erase(*node);
}

bool DisplayListBuilder::IsHidden(const KLRInstance3d& instance) const {
  if (context_.pass == PassKind::Pick) return !instance.IsPickable();
  return !instance.IsDrawn() && !instance.TestFlag(InstanceFlag::Prelit);
}

/// Adds the geometry's box to the entry, and answers whether the geometry has changed.
bool DisplayListBuilder::PlaceGeometry(KLRGeometry3d& geometry, const Matrix34& toView, DisplayListEntry& entry) {
  context_.stats.verticesListed += geometry.GetMesh().VertexCount();
  context_.stats.trianglesListed += geometry.GetFaceCount();

  geometry.UpdateBounds();
  entry.matrix = geometry.GetObjectMatrix() * toView;
  if (const std::optional<Box3> box = context_.device.ProjectBox(entry.matrix, {1, 1, 1}, {}, geometry.GetBounds())) {
    Rect rect = ScreenBoxToRect(*box);
    if (!entry.screenRect.IsEmpty()) rect.Union(entry.screenRect);
    entry.screenRect = rect;
    entry.minDepth = box->min.z;
    entry.maxDepth = box->max.z;
  }

  const bool reshaped = TakeDirtyMark(geometry);
  if (reshaped && context_.pass == PassKind::Survey) root_.SetFlag(InstanceFlag::ShadowChanged, true);
  return reshaped;
}

bool DisplayListBuilder::Track(KLRInstance3d& instance, const Rect& rect) {
  const bool tracks = context_.pass == PassKind::Normal || context_.pass == PassKind::Survey;
  return tracks && invalid_.TrackInstanceRect(instance, rect);
}

bool DisplayListBuilder::TakeInstanceMarks(KLRInstance3d& instance) {
  // An instance that is marked Changed does not pass that mark up again, so it must lose it whenever the root does.
  if (context_.pass == PassKind::Survey) instance.SetFlag(InstanceFlag::Changed, false);
  if (context_.pass == PassKind::Normal) instance.SetFlag(kChangeMarks, false);
  return TakeDirtyMark(instance);
}

bool DisplayListBuilder::TakeMaterialMarks(const KLRInstance3d& instance) {
  const bool onFaces = instance.GetGeometry() != nullptr;
  bool marked = false;
  for (int32_t i = 0; i < instance.GetMaterialCount(); ++i) {
    KLRMaterial* material = instance.GetMaterial(i);
    if (!material || !(material->IsDirty() || HasChangedTexture(*material, onFaces))) continue;
    // Drawing clears the textures' marks in every pass, so the material keeps the news for the next normal one.
    material->SetDirty(context_.pass != PassKind::Normal);
    marked = true;
  }
  return marked;
}

bool DisplayListBuilder::TakeDirtyMark(IKLRComponent& object) {
  if (!object.IsDirty()) return false;
  if (context_.pass == PassKind::Normal) object.SetDirty(false);
  return true;
}

}  // namespace dioramix
