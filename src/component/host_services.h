#pragma once

#include <string_view>

#include "component/host_interfaces.h"

namespace dioramix {

/// Keeps the component manager of `services`, an IGlobalServices, in place of the one kept before. Anything else
/// changes nothing. Always kOk.
ResultCode SetGlobalServicesImpl(IUnknown* services);

/// The manager that the host gave the library as a whole; borrowed, and null before it did.
IComponentMgr* GetGlobalComponentManager();

inline constexpr std::string_view kSceneServiceName = "Services/KLRScene";

/// The service id of callers that count on the name. Hosts have always been asked for this one.
inline constexpr Guid kNoServiceId{"00000000-0000-0000-C000-000000000000"};

/// Finds the scene among the services of `provider`: by name unless that is empty, then by service id. Stores the
/// KLRScene with a reference. kNotFound if there is none.
ResultCode GetSceneService(IUnknown* provider, const Guid& serviceId, std::string_view name, void** out);

/// The same with a typed result, where Scene is KLRScene; null if there is none.
template <class Scene>
ComPtr<Scene> GetSceneService(IUnknown* provider, const Guid& serviceId = kNoServiceId,
                              std::string_view name = kSceneServiceName) {
  return Obtain<Scene>([&](const Guid&, void** out) { return GetSceneService(provider, serviceId, name, out); });
}

}  // namespace dioramix
