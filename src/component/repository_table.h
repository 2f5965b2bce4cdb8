#pragma once

#include <cstdint>
#include <functional>
#include <queue>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/four_cc.h"
#include "foundation/string.h"

namespace dioramix {

class KLRComponentImpl;

/// A repository's members of one base type code, by id and by name. It holds no references.
class RepositoryTable {
 public:
  explicit RepositoryTable(FourCC typeCode) : typeCode_(typeCode) {}

  FourCC GetTypeCode() const { return typeCode_; }
  int32_t GetSize() const { return static_cast<int32_t>(entries_.size()); }
  int32_t CountMembers() const { return GetSize() - static_cast<int32_t>(freeIds_.size()); }
  KLRComponentImpl* Get(int32_t id) const { return id >= 0 && id < GetSize() ? entries_[id] : nullptr; }

  /// Answers the id: the lowest that is free.
  int32_t Add(KLRComponentImpl* member);
  void Remove(int32_t id);

  /// Keep the index of names; a null name is not in it. The member `id` bears `name` from the one call to the other.
  void RememberName(const String& name, int32_t id);
  void ForgetName(const String& name, int32_t id);

  /// The lowest id of that name, or -1.
  int32_t FindName(std::string_view name) const;

 private:
  /// One name of the index. Its text is that of the member.
  struct Slot {
    uint32_t hash = 0;
    int32_t id = -1;  ///< The lowest of that name; -1 in an empty slot.
  };

  /// The slot that holds `name`, or else the empty one where it belongs.
  size_t FindSlot(std::string_view name, uint32_t hash) const;
  void EmptySlot(size_t index);
  void DoubleSlots();

  FourCC typeCode_;
  std::vector<KLRComponentImpl*> entries_;
  std::priority_queue<int32_t, std::vector<int32_t>, std::greater<>> freeIds_;

  /// Probed linearly; a power of two in size, and at most half full. A map of nodes made cache misses the greatest
  /// cost of loading a large scene.
  std::vector<Slot> slots_ = std::vector<Slot>(16);
  size_t nameCount_ = 0;
  /// The members that share their name with one of a lower id.
  std::set<std::pair<std::string, int32_t>> namesakes_;
};

}  // namespace dioramix
