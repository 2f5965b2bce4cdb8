/*
 * Gathers names and packed versions from the host into a list, then searches or formats them. The
 * host's program goes in first, then the manager, then the installed components, and a search
 * stops at the first match, so an earlier entry hides a later one of the same name.
 */
#include "component/component_versions.h"

#include "foundation/product_version.h"

namespace dioramix {
namespace {

void Append(VersionList& list, String name, uint32_t version) {
  name.MakeUpper();
  list.push_back({std::move(name), version});
}

int32_t HexValue(char digit) {
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  return digit - '0';
}

}  // namespace

bool CollectComponentVersions(IComponentMgr* manager, VersionList& list) {
  if (!manager) return false;

  if (IHostSite* site = manager->GetSite()) {
    const FilePath program = site->GetModulePath();
    Append(list, program.GetFileName(), GetFileProductVersion(program));
  }
  Append(list, "IComponentMgr", manager->GetVersion());

  // A host without this service leaves `installed` null, which ends the loop before its first
  // pass; the entries gathered so far still count as success.
  const ComPtr<IComponentList> installed = GetService<IComponentList>(manager);
  for (int32_t i = 0; installed && i < installed->GetCount(); ++i) {
    if (const InstalledComponent* record = installed->GetRecord(i)) Append(list, record->name.View(), record->version);
  }
  return true;
}

uint32_t FindComponentVersion(std::string_view name, const VersionList& list) {
  for (const InstalledComponent& entry : list) {
    if (EqualsIgnoreCase(entry.name, name)) return entry.version;
  }
  return 0;
}

uint32_t GetComponentVersion(IComponentMgr* manager, std::string_view name) {
  VersionList list;
  return CollectComponentVersions(manager, list) ? FindComponentVersion(name, list) : 0;
}

bool FormatVersion(uint32_t version, String& out) {
  return version != 0 &&
         out.AppendFormat("%u.%u.%u.%u", version >> 24, version >> 16 & 0xFF, version >> 8 & 0xFF, version & 0xFF);
}

// '1' and 'F' give 16 * 1 + 15 = 31.
int32_t ParseHexByte(char high, char low) { return 16 * HexValue(high) + HexValue(low); }

}  // namespace dioramix
