/*
 * Links a deformer to its scene and passes word of changes between them. The scene comes from
 * SetServices, TakeService or SetScene. MarkReshaped raises the change marks on the scene's root
 * instance, the same marks that SceneHasChanged reads.
 */
#include "animation/deformer.h"

#include "component/host_services.h"
#include "scene/scene.h"

namespace dioramix {

ResultCode KLRDeformer::SetServices(IHostServices* services) {
  // Kept before the checks, so GetServices answers with them even when this returns kNotFound or
  // kNoScene.
  services_ = services;
  if (!As<INamedServices>(services)) return kNotFound;
  const ComPtr<KLRScene> scene = GetSceneService<KLRScene>(services);
  if (!scene) return kNoScene;
  SetScene(scene.Get());
  return kOk;
}

bool KLRDeformer::TakeService(IUnknown* object, ComponentService kind) {
  if (kind != ComponentService::Scene) return false;
  SetScene(As<KLRScene>(object));
  return GetScene() != nullptr;
}

void KLRDeformer::SetScene(KLRScene* scene) { scene_ = scene; }

void KLRDeformer::ReleaseLinks() {
  ForgetScene();
  Base::ReleaseLinks();
}

IHostServices* KLRDeformer::GetServices() const {
  if (services_) return services_.Get();
  return GetScene() ? GetScene()->GetServices() : nullptr;
}

bool KLRDeformer::KeepServices(IHostServices* services) {
  services_ = services;
  return services != nullptr;
}

void KLRDeformer::ForgetScene() {
  scene_ = {};
  services_.Reset();
}

KLRInstance3d* KLRDeformer::GetSceneRoot() const { return GetScene() ? GetScene()->GetRootInstance() : nullptr; }

bool KLRDeformer::SceneHasChanged() const {
  const KLRInstance3d* root = GetSceneRoot();
  // Without a root there are no marks to read, so this counts as changed.
  return !root || root->TestFlag(kChangeMarks);
}

void KLRDeformer::MarkReshaped(KLRGeometry3d& geometry) const {
  geometry.SetDirty(true);
  geometry.InvalidateBounds();
  if (KLRInstance3d* root = GetSceneRoot()) root->SetFlag(kChangeMarks, true);
}

bool EnsureRestPositions(Mesh& mesh) {
  // Only the counts are compared. Once they match, later calls leave the rest positions alone, so
  // vertices that were already moved do not become the new rest shape.
  return mesh.basePositions.size() == mesh.positions.size() || mesh.basePositions.Assign(mesh.positions);
}

}  // namespace dioramix
