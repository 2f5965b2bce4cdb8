#pragma once

// The versions of what a host has installed. A version is packed as a.b.c.d with a in the top byte; 0 means none.

#include <cstdint>
#include <string_view>
#include <vector>

#include "component/host_interfaces.h"

namespace dioramix {

/// Names are in upper case.
using VersionList = std::vector<InstalledComponent>;

/// Appends the host's program under its file name, the manager as "IComponentMgr", and each installed component.
/// False for a null manager.
bool CollectComponentVersions(IComponentMgr* manager, VersionList& list);

/// The version of the first entry of that name, in any case.
uint32_t FindComponentVersion(std::string_view name, const VersionList& list);

/// The two above in one; it asks the host afresh each time.
uint32_t GetComponentVersion(IComponentMgr* manager, std::string_view name);

/// Appends "a.b.c.d". False, appending nothing, for 0.
bool FormatVersion(uint32_t version, String& out);

/// The value of two hexadecimal digits; other characters are not rejected.
int32_t ParseHexByte(char high, char low);

}  // namespace dioramix
