/*
 * Keeps one component manager for the whole library and looks up the scene among a provider's
 * services.
 */
#include "component/host_services.h"

#include "component/class_ids.h"

namespace dioramix {
namespace {

ComPtr<IComponentMgr> globalManager;

}  // namespace

ResultCode SetGlobalServicesImpl(IUnknown* services) {
  const ComPtr<IGlobalServices> global = Query<IGlobalServices>(services);
  // An object that is no IGlobalServices, or one that has no manager, leaves the kept manager in
  // place.
  if (IComponentMgr* manager = global ? global->GetComponentManager() : nullptr) globalManager = manager;
  return kOk;
}

IComponentMgr* GetGlobalComponentManager() { return globalManager.Get(); }

ResultCode GetSceneService(IUnknown* provider, const Guid& serviceId, std::string_view name, void** out) {
  if (!out) return kNullOutput;
  *out = nullptr;

  if (!name.empty()) {
    const ComPtr<INamedServices> named = Query<INamedServices>(provider);
    // A failed lookup by name is not final; the service id is tried next.
    if (named && named->FindService(name, class_id::kScene, out) == kOk) return kOk;
  }

  const ComPtr<IQueryService> services = Query<IQueryService>(provider);
  if (!services) return kNotFound;
  if (const ResultCode result = services->QueryService(serviceId, class_id::kScene, out); result != kOk) return result;
  // A provider that answers kOk but stores nothing counts as not found.
  return *out ? kOk : kNotFound;
}

}  // namespace dioramix
