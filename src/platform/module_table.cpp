/*
 * Keeps the numbered modules inside the shared PlatformContext. Init and Shutdown count users, and
 * the table lives from the first to the last. The static operations take the context's lock, while
 * Register, Unregister and Find work on a table the caller already has.
 */
#include "platform/module_table.h"

#include <algorithm>

#include "platform/platform_context.h"

namespace dioramix {

// Does not lock. The mutex is not recursive, so code that holds it must call this and not Get.
ModuleTable* ModuleTable::Current() {
  PlatformContext* context = PlatformContext::Current();
  return context ? context->modules_.get() : nullptr;
}

ModuleTable* ModuleTable::Get() {
  const auto lock = PlatformContext::Lock();
  return Current();
}

bool ModuleTable::Init(ModuleHandle module) {
  const auto lock = PlatformContext::Lock();
  PlatformContext* context = PlatformContext::Current();
  if (!context) return false;
  if (!context->modules_) context->modules_ = std::make_unique<ModuleTable>();
  ModuleTable& table = *context->modules_;
  // Only the first user's module counts: if that user passes null, a module given by the second is
  // not registered.
  if (++table.users_ == 1 && module) {
    FilePath executable;
    executable.SetBesideModule();
    table.Register(module, kPlatformModuleId, executable);
  }
  return true;
}

bool ModuleTable::Shutdown() {
  const auto lock = PlatformContext::Lock();
  ModuleTable* table = Current();
  if (!table) return false;
  if (--table->users_ == 0) PlatformContext::Current()->modules_.reset();
  return true;
}

ModuleHandle ModuleTable::FindModule(uint32_t id) {
  const auto lock = PlatformContext::Lock();
  const ModuleTable* table = Current();
  if (!table) return nullptr;
  const auto entry = table->Find(id);
  return entry == table->entries_.end() ? nullptr : entry->module;
}

bool ModuleTable::Register(ModuleHandle module, uint32_t id, const FilePath& path) {
  // Only the pair must be unique. Two modules may share an id; FindModule then gives the earlier
  // one, and the later one once Unregister has removed the first.
  const auto isSame = [&](const Entry& entry) { return entry.module == module && entry.id == id; };
  if (!module || entries_.size() == kCapacity || std::any_of(entries_.begin(), entries_.end(), isSame)) return false;
  entries_.push_back({module, id, path});
  return true;
}

bool ModuleTable::Unregister(uint32_t id) {
  const auto entry = Find(id);
  if (entry == entries_.end()) return false;
  // Drops the entry only; the module itself is not unloaded.
  entries_.erase(entry);
  return true;
}

std::vector<ModuleTable::Entry>::const_iterator ModuleTable::Find(uint32_t id) const {
  return std::find_if(entries_.begin(), entries_.end(), [id](const Entry& entry) { return entry.id == id; });
}

}  // namespace dioramix
