/*
 * Queues the descriptions that a scene is loading, in the order they were opened. `Open` prepares
 * a listener with its own loader, base and callbacks before handing it to the host with the
 * request, and takes it out again if the request fails. Listeners leave only from the front
 * through `RetireOldest`, or all at once through `CancelAll`, and both take the loader away from
 * them.
 */
#include "scene/pending_loads.h"

#include <optional>
#include <string>
#include <utility>

#include "component/class_registry.h"
#include "foundation/url.h"
#include "scene/load_errors.h"
#include "scene/scene.h"
#include "scene/scene_load_listener.h"

namespace dioramix {
namespace {

/// One is retired in each frame, so this also holds a description that keeps loading itself to that pace.
constexpr size_t kMaxPendingLoads = 1024;

std::optional<String> UrlToRequest(IHostServices& services, const String& path, const String& base) {
  if (!IsRelativePath(path) || base.IsEmpty()) return path;

  const ComPtr<IComponentMgr> environment = Query<IComponentMgr>(&services);
  if (!environment) return std::nullopt;
  // A host that shows a document resolves against that.
  if (!environment->GetDocumentLocation().IsEmpty()) return path;

  String url;
  if (ResolveRelativeUrl(base, path, url) != kOk) return std::nullopt;
  return url;
}

}  // namespace

PendingLoads::PendingLoads() = default;
PendingLoads::~PendingLoads() { CancelAll(); }

SceneLoadListener* PendingLoads::Start(KLRScene& scene) {
  ComPtr<IKLRLoadKLX> loader = CreateLibraryObject<IKLRLoadKLX>(class_id::kLoadKLX);
  if (!loader) return nullptr;
  listeners_.push_back(MakeObject<SceneLoadListener>(scene, std::move(loader)));
  return listeners_.back().Get();
}

bool PendingLoads::Open(KLRScene& scene, std::string_view path, std::string_view base, std::function<void()> completion,
                        std::function<void()> ready) {
  const ComPtr<IHostServices> services = scene.GetServices();
  if (listeners_.size() >= kMaxPendingLoads) {
    const std::string reason = "more than " + std::to_string(kMaxPendingLoads) + " descriptions waiting";
    PostLoadErrors(services.Get(), DescribeRefusedLoad(path, reason));
    return false;
  }
  const std::optional<String> url = services ? UrlToRequest(*services, path, base) : std::nullopt;
  const ComPtr<SceneLoadListener> listener = url ? Start(scene) : nullptr;
  if (!listener) return false;

  listener->SetBase(base);
  listener->SetCallback(std::move(completion), std::move(ready));
  // `services` cannot be null here, since without it there would be no `url` and no listener.
  if (Succeeded(services->RequestUrl(*url, listener.Get()))) return true;
  std::erase(listeners_, listener);
  return false;
}

SceneLoadListener* PendingLoads::GetOldest() const { return listeners_.empty() ? nullptr : listeners_.front().Get(); }

bool PendingLoads::RetireOldest() {
  // This reference keeps the listener alive after it is erased. True means only that something was
  // waiting: an unfinished load at the front stays, and holds back finished ones behind it.
  const ComPtr<SceneLoadListener> oldest = GetOldest();
  if (!oldest) return false;
  if (oldest->IsDone()) {
    listeners_.erase(listeners_.begin());
    oldest->SetLoader(nullptr);
  }
  return true;
}

void PendingLoads::CancelAll() {
  // The list is emptied before the loaders are released, so the loop runs over a list that nothing
  // else can reach.
  for (const ComPtr<SceneLoadListener>& listener : std::exchange(listeners_, {})) listener->SetLoader(nullptr);
}

}  // namespace dioramix
