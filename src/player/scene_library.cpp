#include "player/scene_library.h"

#include "host/exports.h"
#include "player/scene_host.h"

namespace dioramix {
namespace {

/// The library keeps its manager until it is unloaded, so that is a host of its own, without a scene.
class GlobalServices : public Implements<GlobalServices, IGlobalServices> {
 public:
  explicit GlobalServices(ComPtr<ClassCatalog> classes)
      : manager_(MakeObject<SceneHost>(std::move(classes), PageSettings{})) {}

  IComponentMgr* GetComponentManager() override { return manager_.Get(); }

 private:
  ComPtr<SceneHost> manager_;
};

}  // namespace

SceneLibrary::SceneLibrary() {
  KLRSetGlobalServices(MakeObject<GlobalServices>(classes_).Get());
  KLRRegisterComponent(classes_.Get());
}

SceneLibrary::~SceneLibrary() { KLRUnregisterComponent(classes_.Get()); }

}  // namespace dioramix
