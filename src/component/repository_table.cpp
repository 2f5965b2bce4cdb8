#include "component/repository_table.h"

#include <algorithm>

namespace dioramix {

int32_t RepositoryTable::Add(KLRComponentImpl* member) {
  if (freeIds_.empty()) {
    entries_.push_back(member);
    return GetSize() - 1;
  }
  const int32_t id = freeIds_.top();
  freeIds_.pop();
  entries_[id] = member;
  return id;
}

void RepositoryTable::Remove(int32_t id) {
  entries_[id] = nullptr;
  freeIds_.push(id);
}

void RepositoryTable::RememberName(const String& name, int32_t id) {
  if (name.IsNull()) return;
  const auto [entry, isNew] = names_.try_emplace(name.Str(), Bearers{id});
  if (isNew) return;

  Bearers& bearers = entry->second;
  bearers.others.insert(std::max(bearers.lowest, id));
  bearers.lowest = std::min(bearers.lowest, id);
}

void RepositoryTable::ForgetName(const String& name, int32_t id) {
  if (name.IsNull()) return;
  const auto entry = names_.find(name.View());
  Bearers& bearers = entry->second;
  if (bearers.others.empty()) {
    names_.erase(entry);
    return;
  }
  if (id == bearers.lowest) id = bearers.lowest = *bearers.others.begin();
  bearers.others.erase(id);
}

int32_t RepositoryTable::FindName(std::string_view name) const {
  const auto entry = names_.find(name);
  return entry == names_.end() ? -1 : entry->second.lowest;
}

}  // namespace dioramix
