/*
 * Keeps one growing list of class creators: registering appends to it and both lookups search from
 * the back, so the newest entry wins.
 */
#include "player/class_catalog.h"

#include <algorithm>

#include "host/exports.h"
#include "player/outside_components.h"

namespace dioramix {

ClassCatalog::ClassCatalog() : entries_(ListOutsideClasses()) {}

ResultCode ClassCatalog::RegisterClass(const Guid& classId, std::string_view classPath) {
  Add({std::string(classPath), classId, KLRGetCreatorFunction(&classId)});
  return kOk;
}

ResultCode ClassCatalog::UnregisterClass(const Guid& classId) {
  // Drops each entry with the id, hidden ones too, so no earlier registration reappears.
  std::erase_if(entries_, [&](const Entry& entry) { return entry.classId == classId; });
  return kOk;
}

CreatorFunction ClassCatalog::FindByName(std::string_view name) const {
  const auto found = std::find_if(entries_.rbegin(), entries_.rend(), [&](const Entry& e) { return e.name == name; });
  return found == entries_.rend() ? nullptr : found->creator;
}

CreatorFunction ClassCatalog::FindById(const Guid& classId) const {
  const auto found =
      std::find_if(entries_.rbegin(), entries_.rend(), [&](const Entry& e) { return e.classId == classId; });
  // Classes known only by name share the zero id, so looking that up answers null, not the last of
  // them.
  return found == entries_.rend() || classId == Guid() ? nullptr : found->creator;
}

}  // namespace dioramix
