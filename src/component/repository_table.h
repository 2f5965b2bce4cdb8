#pragma once

#include <cstdint>
#include <functional>
#include <queue>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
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

  /// Keep the index of names; a null name is not in it.
  void RememberName(const String& name, int32_t id);
  void ForgetName(const String& name, int32_t id);

  /// The lowest id of that name, or -1.
  int32_t FindName(std::string_view name) const;

 private:
  /// Nearly every name has one bearer, which then costs no set.
  struct Bearers {
    int32_t lowest = 0;
    std::set<int32_t> others;
  };

  struct NameHash : std::hash<std::string_view> {
    using is_transparent = void;
  };

  FourCC typeCode_;
  std::vector<KLRComponentImpl*> entries_;
  std::priority_queue<int32_t, std::vector<int32_t>, std::greater<>> freeIds_;
  std::unordered_map<std::string, Bearers, NameHash, std::equal_to<>> names_;
};

}  // namespace dioramix
