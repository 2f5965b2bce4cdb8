#pragma once

#include <cstdint>

namespace dioramix {

/// The objects alive in this module, which may be unloaded when there are none. Counted by ComponentObject.
///
/// Not installed: a host links a copy of the object model of its own, whose count knows nothing of the library's
/// objects. A host asks the library through KLRCanUnloadNow.
int32_t GetLiveObjectCount();

}  // namespace dioramix
