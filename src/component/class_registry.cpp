/*
 * Looks up creators by class id and reports classes to a registrar, working from one shared
 * registry that stays empty until Install runs. FindCreator and the registration calls see only
 * the registered entries, while CreateLibraryObject searches the internal ones as well.
 */
#include "component/class_registry.h"

#include "component/component_object.h"
#include "component/host_interfaces.h"

namespace dioramix {
namespace {

// Constant initialization puts the empty registry in place before any dynamic initializer, so it
// cannot overwrite a table installed by one.
constinit ClassRegistry installed({}, {});

CreatorFunction FindIn(std::span<const ClassRegistryEntry> entries, const Guid& classId) {
  for (const ClassRegistryEntry& entry : entries) {
    if (entry.classId == classId) return entry.creator;
  }
  return nullptr;
}

template <class Action>
ResultCode ForEachUntilFailure(std::span<const ClassRegistryEntry> entries, Action action) {
  for (const ClassRegistryEntry& entry : entries) {
    // Entries handled before the failure are not undone. An empty list gives kOk.
    if (const ResultCode result = action(entry); Failed(result)) return result;
  }
  return kOk;
}

}  // namespace

const ClassRegistry& ClassRegistry::Get() { return installed; }

// Copies the spans, not the entries, so the tables behind them must outlive their use here.
void ClassRegistry::Install(const ClassRegistry& registry) { installed = registry; }

CreatorFunction ClassRegistry::FindCreator(const Guid& classId) const { return FindIn(registered_, classId); }

CreatorFunction ClassRegistry::FindAnyCreator(const Guid& classId) const {
  // If both lists hold the id, the registered entry wins.
  const CreatorFunction creator = FindCreator(classId);
  return creator ? creator : FindIn(internal_, classId);
}

ResultCode ClassRegistry::RegisterClasses(IUnknown* registrar) const {
  const ComPtr<IClassRegistrar> classes = Query<IClassRegistrar>(registrar);
  // The library has nothing for the second kind of registrar, so that one is served by doing nothing.
  if (!classes) return Query<IClassRegistrar2>(registrar) ? kOk : kUnspecifiedFailure;
  return ForEachUntilFailure(registered_,
                             [&](const auto& entry) { return classes->RegisterClass(entry.classId, entry.classPath); });
}

ResultCode ClassRegistry::UnregisterClasses(IUnknown* registrar) const {
  const ComPtr<IClassRegistrar> classes = Query<IClassRegistrar>(registrar);
  if (!classes) return kUnspecifiedFailure;
  return ForEachUntilFailure(registered_, [&](const auto& entry) { return classes->UnregisterClass(entry.classId); });
}

ComPtr<IUnknown> CreateLibraryObject(const Guid& classId) { return RunCreator(installed.FindAnyCreator(classId)); }

}  // namespace dioramix
