#pragma once

#include "animation/base_animator.h"
#include "component/host_interfaces.h"
#include "scene/component_service_client.h"
#include "scene/objects/geometry3d.h"
#include "scene/objects/instance3d.h"

namespace dioramix {

class KLRScene;

/// An animator that reshapes meshes or poses skeletons. It tells of its work through the scene's change marks and the
/// geometries' dirty flags, and so needs to know its scene.
class KLRDeformer : public Component<KLRDeformer, KLRBaseAnimator, IKLRServiceClient, IKLRImageStreamClient> {
 public:
  /// No failure: the scene can still be set.
  static constexpr ResultCode kNoScene = 1;

  /// Keeps the services, and takes the scene that is registered with them. kNotFound if they have no registry, and
  /// kNoScene if that has no scene.
  ResultCode SetServices(IHostServices* services) override;

  /// Only the scene, which has the services.
  bool WantsService(ComponentService kind) override { return kind == ComponentService::Scene; }
  bool TakeService(IUnknown* object, ComponentService kind) override;

  /// The scene is not kept alive, and may be null.
  KLRScene* GetScene() const { return scene_.Get(); }
  void SetScene(KLRScene* scene);

  /// Whether the deformer would now give another shape than it last did.
  virtual bool HasChanged() const { return IsDirty(); }

  void ReleaseLinks() override;

 protected:
  /// Those that were set, else the scene's; may be null.
  IHostServices* GetServices() const;
  /// Answers whether there are any.
  bool KeepServices(IHostServices* services);
  void ForgetScene();

  /// Null without a scene.
  KLRInstance3d* GetSceneRoot() const;

  /// Whether anything may have moved since the scene was last drawn.
  bool SceneHasChanged() const;

  /// Has the geometry measured and drawn again, after its vertices have been moved.
  void MarkReshaped(KLRGeometry3d& geometry) const;

  /// Calls `visit(KLRInstance3d&, KLRGeometry3d&)` for each target that is an instance with a geometry.
  template <class Visit>
  void ForEachTargetMesh(Visit visit) const {
    for (int32_t i = 0; i < GetTargetCount(); ++i) {
      KLRInstance3d* instance = GetTargetAs<KLRInstance3d>(i);
      if (instance && instance->GetGeometry()) visit(*instance, *instance->GetGeometry());
    }
  }

 private:
  WeakPtr<KLRScene> scene_;
  ComPtr<IHostServices> services_;
};

/// Makes the positions the rest positions, unless there are as many of those already. False when memory runs out.
bool EnsureRestPositions(Mesh& mesh);

}  // namespace dioramix
