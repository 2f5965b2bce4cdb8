#pragma once

// All that libdioramix.so exports. A host calls these from one thread, and reaches the rest through interfaces.

#include "component/unknown.h"

extern "C" {

/// Hands the library the host's IGlobalServices. Always kOk.
dioramix::ResultCode KLRSetGlobalServices(dioramix::IUnknown* services);

/// Tell the host's IClassRegistrar of every class, and take them back.
dioramix::ResultCode KLRRegisterComponent(dioramix::IUnknown* registrar);
dioramix::ResultCode KLRUnregisterComponent(dioramix::IUnknown* registrar);

/// Null for an id that is not one of the library's classes.
dioramix::CreatorFunction KLRGetCreatorFunction(const dioramix::Guid* classId);

/// Whether none of the library's objects is alive.
bool KLRCanUnloadNow();

}  // extern "C"
