#include "scene/scene_load_listener.h"

#include <utility>

#include "scene/load_errors.h"
#include "scene/scene.h"

namespace dioramix {

SceneLoadListener::SceneLoadListener(KLRScene& scene, ComPtr<IKLRLoadKLX> loader)
    : scene_(&scene), loader_(std::move(loader)) {}

ResultCode SceneLoadListener::SetFile(const FilePath& path) {
  localPath_ = path;
  return kOk;
}

ResultCode SceneLoadListener::Notify(int32_t status) {
  // The file may clear the scene, which lets go of all three.
  const ComPtr<SceneLoadListener> self = this;
  const ComPtr<IKLRLoadKLX> loader = GetLoader();
  const ComPtr<KLRScene> scene = scene_.Lock();
  if (!loader) return kOk;

  if (status == 0) {
    if (const Callback ready = std::exchange(ready_, nullptr)) ready();
    const bool canceled = !loader_;
    if (!canceled && scene && !localPath_.IsEmpty()) Load(*loader, *scene);
  }
  loader->SetLoadDone(true);
  return kOk;
}

/// The host hears of what went wrong as it does for the descriptions that it names itself. A download that failed it
/// knows of already.
void SceneLoadListener::Load(IKLRLoadKLX& loader, KLRScene& scene) {
  String errors;
  const bool loaded = loader.Load(&scene, &localPath_, base_, nullptr, &errors);
  PostLoadErrors(scene.GetServices(), errors);
  if (!loaded) PostLoadFailure(scene.GetServices());
}

void SceneLoadListener::SetCallback(Callback completion, Callback ready) {
  if (ready) ready_ = std::move(ready);
  if (completion && loader_) loader_->SetCompletionCallback(std::move(completion));
}

IKLRLoadKLX* SceneLoadListener::GetLoader() {
  if (loader_) loader_->SetUserFlag();
  return loader_.Get();
}

}  // namespace dioramix
