/*
 * Gives each member the index of its entry as an id, and finds ids by name through an
 * open-addressed hash table. A slot keeps only a hash and an id, so FindSlot reads the text to
 * compare from the member itself. A member must therefore be added before its name is remembered,
 * and must still bear that name while ForgetName runs.
 */
#include "component/repository_table.h"

#include <algorithm>

#include "component/component.h"

namespace dioramix {
namespace {

uint32_t HashOf(std::string_view name) { return static_cast<uint32_t>(std::hash<std::string_view>()(name)); }

}  // namespace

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

// The name has to be forgotten first: a slot that still had this id would make FindSlot follow the
// null entry.
void RepositoryTable::Remove(int32_t id) {
  entries_[id] = nullptr;
  freeIds_.push(id);
}

void RepositoryTable::RememberName(const String& name, int32_t id) {
  if (name.IsNull()) return;
  const uint32_t hash = HashOf(name);
  Slot& slot = slots_[FindSlot(name, hash)];
  // The slot keeps the lowest id and the set takes the other. If 7 holds the name and 3 joins, the
  // slot turns to 3 and 7 becomes a namesake.
  if (slot.id >= 0) {
    namesakes_.emplace(name.Str(), std::max(slot.id, id));
    slot.id = std::min(slot.id, id);
    return;
  }
  slot = {hash, id};
  // With 16 slots the ninth name gives 18 > 16 and doubles them. The empty slots that remain are
  // what ends the probing in FindSlot.
  if (++nameCount_ * 2 > slots_.size()) DoubleSlots();
}

void RepositoryTable::ForgetName(const String& name, int32_t id) {
  if (name.IsNull()) return;
  const size_t index = FindSlot(name, HashOf(name));
  // Finds `id` itself if it is a namesake, or else the next higher one. With 2 in the slot and 5
  // and 9 as namesakes, forgetting 2 moves 5 into the slot, while forgetting 9 only erases 9.
  const auto namesake = namesakes_.lower_bound({name.Str(), id});
  if (namesake == namesakes_.end() || namesake->first != name.View()) return EmptySlot(index);

  if (slots_[index].id == id) slots_[index].id = namesake->second;
  namesakes_.erase(namesake);
}

int32_t RepositoryTable::FindName(std::string_view name) const { return slots_[FindSlot(name, HashOf(name))].id; }

size_t RepositoryTable::FindSlot(std::string_view name, uint32_t hash) const {
  const size_t mask = slots_.size() - 1;
  for (size_t index = hash & mask;; index = (index + 1) & mask) {
    const Slot& slot = slots_[index];
    if (slot.id < 0 || (slot.hash == hash && entries_[slot.id]->GetName().View() == name)) return index;
  }
}

void RepositoryTable::EmptySlot(size_t index) {
  // A later slot whose probe passes through the gap moves into it, or it would no longer be found.
  const size_t mask = slots_.size() - 1;
  for (size_t later = (index + 1) & mask; slots_[later].id >= 0; later = (later + 1) & mask) {
    // Compares the way from the slot's home with the way from the gap. With the gap at 3, a slot
    // at 5 whose home is 4 stays (1 < 2), but one whose home is 3 moves (2 >= 2) and leaves the
    // new gap at 5.
    const size_t probeLength = (later - slots_[later].hash) & mask;
    if (probeLength >= ((later - index) & mask)) slots_[std::exchange(index, later)] = slots_[later];
  }
  slots_[index] = {};
  --nameCount_;
}

void RepositoryTable::DoubleSlots() {
  const std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(slots_.size() * 2));
  const size_t mask = slots_.size() - 1;
  // The names are distinct and their hashes stored, so no member is read here.
  for (const Slot& slot : old) {
    if (slot.id < 0) continue;
    size_t index = slot.hash & mask;
    while (slots_[index].id >= 0) index = (index + 1) & mask;
    slots_[index] = slot;
  }
}

}  // namespace dioramix
