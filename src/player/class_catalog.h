#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "component/component_object.h"
#include "component/host_interfaces.h"

namespace dioramix {

/// Every class that the player can make: its own outside components, and those that the library registers.
class ClassCatalog : public Implements<ClassCatalog, IClassRegistrar> {
 public:
  struct Entry {
    std::string name;  ///< A class path, or the plain name of an installed component.
    Guid classId;      ///< All zeros for a class that is known only by name.
    CreatorFunction creator = nullptr;
  };

  /// Starts with the outside components.
  ClassCatalog();

  /// A later entry hides an earlier one of the same name or id.
  void Add(Entry entry) { entries_.push_back(std::move(entry)); }

  ResultCode RegisterClass(const Guid& classId, std::string_view classPath) override;
  ResultCode UnregisterClass(const Guid& classId) override;

  /// Null if there is no such class.
  CreatorFunction FindByName(std::string_view name) const;
  CreatorFunction FindById(const Guid& classId) const;

  const std::vector<Entry>& GetEntries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

}  // namespace dioramix
