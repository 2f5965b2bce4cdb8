/*
 * Forwards the host's entry points to the class registry, the global services and the count of
 * live objects, and keeps no state of its own.
 */
#include "host/exports.h"

#include "component/class_registry.h"
#include "component/component_object.h"
#include "component/host_services.h"
#include "component/live_objects.h"

using namespace dioramix;

ResultCode KLRSetGlobalServices(IUnknown* services) { return SetGlobalServicesImpl(services); }

ResultCode KLRRegisterComponent(IUnknown* registrar) { return ClassRegistry::Get().RegisterClasses(registrar); }

ResultCode KLRUnregisterComponent(IUnknown* registrar) { return ClassRegistry::Get().UnregisterClasses(registrar); }

CreatorFunction KLRGetCreatorFunction(const Guid* classId) {
  return classId ? ClassRegistry::Get().FindCreator(*classId) : nullptr;
}

// A single object still alive is enough to answer false.
bool KLRCanUnloadNow() { return GetLiveObjectCount() == 0; }
