#pragma once

#include <span>
#include <string_view>

#include "component/com_ptr.h"

namespace dioramix {

struct ClassRegistryEntry {
  std::string_view classPath;
  Guid classId;
  CreatorFunction creator = nullptr;
};

/// The classes that the library can make. The table itself is in library/, the one layer that sees them all.
class ClassRegistry {
 public:
  /// `registered` are the classes that hosts are told of; `internal` are made only through CreateLibraryObject.
  constexpr ClassRegistry(std::span<const ClassRegistryEntry> registered, std::span<const ClassRegistryEntry> internal)
      : registered_(registered), internal_(internal) {}

  /// The library's registry; empty in a program that links no table.
  static const ClassRegistry& Get();
  static void Install(const ClassRegistry& registry);

  std::span<const ClassRegistryEntry> GetEntries() const { return registered_; }

  /// The creator of the first registered class with that id, or null.
  CreatorFunction FindCreator(const Guid& classId) const;

  /// The same, among the internal classes too.
  CreatorFunction FindAnyCreator(const Guid& classId) const;

  /// Both hand every entry to the IClassRegistrar in order and stop at the first failure, which they answer.
  /// kUnspecifiedFailure for an object that is no registrar.
  ResultCode RegisterClasses(IUnknown* registrar) const;
  ResultCode UnregisterClasses(IUnknown* registrar) const;

 private:
  std::span<const ClassRegistryEntry> registered_;
  std::span<const ClassRegistryEntry> internal_;
};

ComPtr<IUnknown> CreateLibraryObject(const Guid& classId);

/// Makes an object of one of the library's own classes without the host, and so without IKLRServiceClient: how a
/// layer gets an object of a later one. Null if there is no such class or it is no T.
template <class T>
ComPtr<T> CreateLibraryObject(const Guid& classId) {
  return Query<T>(CreateLibraryObject(classId));
}

}  // namespace dioramix
