// The scene's operations on its tree of instances.

#include "scene/instance_tree_iterator.h"
#include "scene/objects/geometry3d.h"
#include "scene/objects/material.h"
#include "scene/raster_device.h"
#include "scene/scene.h"
#include "scene/time_tree_iterator.h"

namespace dioramix {
namespace {

// Opacities multiply, so an instance at 0.5 with a material at 1 gives 0.5 and counts as
// translucent. One such material is enough. The last test covers an instance without materials.
bool IsTranslucent(const KLRInstance3d& instance) {
  const float opacity = instance.GetOpacity();
  for (int32_t i = 0; i < instance.GetMaterialCount(); ++i) {
    const KLRMaterial* material = instance.GetMaterial(i);
    if (material && (opacity * material->GetOpacity() < 1 || material->IsTransparent())) return true;
  }
  return opacity < 1;
}

void SelectWithGeometry(KLRInstance3d& instance, bool selected) {
  instance.SetSelected(selected);
  if (KLRGeometry3d* geometry = instance.GetGeometry()) geometry->SetSelected(selected);
}

// Takes null so that callers can pass an empty material slot or a pick hit without a material.
// Each of the three kinds of texture is optional too.
void SelectWithTextures(KLRMaterial* material, bool selected) {
  if (!material) return;
  material->SetSelected(selected);
  for (const TextureKind kind : {TextureKind::Diffuse, TextureKind::Light, TextureKind::Bump}) {
    if (KLRTexture* texture = material->GetTexture(kind)) texture->SetSelected(selected);
  }
}

}  // namespace

int32_t KLRScene::GetTopInstanceCount() const { return root_->GetChildCount(); }

// The panorama and the shadow plane are reached by reserved indices and are not looked up among
// the root's children. The geometry and material lookups below go through here, so they accept
// these indices too.
KLRInstance3d* KLRScene::GetTopInstance(int32_t index) const {
  switch (index) {
    case kPanoramaIndex: return GetPanorama();
    case kShadowPlaneIndex: return GetShadowPlane();
    default: return root_->GetChild(index);
  }
}

KLRGeometry3d* KLRScene::GetTopInstanceGeometry(int32_t index) const {
  const KLRInstance3d* instance = GetTopInstance(index);
  return instance ? instance->GetGeometry() : nullptr;
}

KLRMaterial* KLRScene::GetTopInstanceMaterial(int32_t index, int32_t material) const {
  const KLRInstance3d* instance = GetTopInstance(index);
  return instance ? instance->GetMaterial(material) : nullptr;
}

// The result of the append passes through MarkTreeEdited unchanged, so a refused instance answers
// false and leaves no marks.
bool KLRScene::AddInstance(KLRInstance3d* instance, KLRRepository* owner) {
  return MarkTreeEdited(root_->AppendChild(instance, owner));
}

bool KLRScene::AddInstanceFromRepository(KLRRepository* repository, int32_t id) {
  return MarkTreeEdited(root_->AppendChildByIndex(repository, id));
}

// The index goes straight to the root's children, so the reserved indices of GetTopInstance have
// no special meaning here.
bool KLRScene::RemoveInstanceAt(int32_t index) { return MarkTreeEdited(root_->RemoveChildAt(index)); }

bool KLRScene::MarkTreeEdited(bool edited) {
  // Only the root: marking each of its children too would make filling a scene quadratic.
  if (edited) {
    root_->SetFlag(kChangeMarks, true);
    root_->SetDirty(true);
  }
  return edited;
}

void KLRScene::UpdateTranslucency() {
  // The walk starts below the root, so the root's own translucent state is not set here.
  KLRInstanceTreeIterator tree(root_.Get());
  while (KLRInstance3d* instance = tree.Next()) instance->SetTranslucent(IsTranslucent(*instance));
}

void KLRScene::SelectAll(bool selected) {
  KLRInstanceTreeIterator instances(root_.Get());
  // The iterator never answers its root, so the loop handles the root first and asks for the next
  // instance afterwards.
  for (KLRInstance3d* instance = root_.Get(); instance; instance = instances.Next()) {
    SelectWithGeometry(*instance, selected);
    for (int32_t i = 0; i < instance->GetMaterialCount(); ++i) SelectWithTextures(instance->GetMaterial(i), selected);
  }

  KLRTimeTreeIterator times(GetRootTimeBase());
  // With no time root the loop ends before its first step, and the iterator is not asked for
  // anything.
  for (IKLRTimeBase* time = GetRootTimeBase(); time; time = times.Next()) time->SetSelected(selected);
}

void KLRScene::SelectAt(IRasterDevice* device, const Rect& area, bool selected) {
  if (!PickAt(device, area)) return;
  // Hits are tried from the last to the first, and the first with an instance ends the search.
  // With three hits where hit 2 has no instance, hit 1 is taken and hit 0 stays as it was.
  // Whatever was selected before stays selected.
  for (int32_t hit = GetPickHitCount(device) - 1; hit >= 0; --hit) {
    if (KLRInstance3d* instance = GetPickHitInstance(device, hit)) {
      SelectWithGeometry(*instance, selected);
      SelectWithTextures(GetPickHitPart(device, hit), selected);
      return;
    }
  }
}

void KLRScene::MarkAllInstances(bool on) {
  KLRInstanceTreeIterator tree(root_.Get());
  // Starts at the root for the same reason as SelectAll, so the root gets the flag too.
  for (KLRInstance3d* instance = root_.Get(); instance; instance = tree.Next()) instance->SetFlag16(on);
}

}  // namespace dioramix
