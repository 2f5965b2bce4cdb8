#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/file_path.h"

namespace dioramix {

/// A loaded executable or shared library, as `dlopen` answers it.
using ModuleHandle = void*;

/// The modules that resources are taken from, by number. The `PlatformContext` owns the one table, which has users of
/// its own.
class ModuleTable {
 public:
  static constexpr uint32_t kPlatformModuleId = 25001;
  static constexpr size_t kCapacity = 256;

  struct Entry {
    ModuleHandle module = nullptr;
    uint32_t id = 0;
    FilePath path;
  };

  /// Null without a context or before the first user. Good while the caller is a user.
  static ModuleTable* Get();
  /// Adds a user; false without a context. The first user's `module`, if any, becomes `kPlatformModuleId`.
  static bool Init(ModuleHandle module = nullptr);
  /// Removes a user, and with the last one the table. False when there is none.
  static bool Shutdown();
  /// The first module registered under `id`; null when there is none, or no table.
  static ModuleHandle FindModule(uint32_t id);

  // Unlike the static operations, these are not guarded: one thread at a time.

  /// False for a null module, for a pair that is registered already, and when the table is full.
  bool Register(ModuleHandle module, uint32_t id, const FilePath& path);
  /// Removes the first entry with that id; false when there is none.
  bool Unregister(uint32_t id);
  const std::vector<Entry>& GetEntries() const { return entries_; }

 private:
  /// For the holder of the context's lock.
  static ModuleTable* Current();
  std::vector<Entry>::const_iterator Find(uint32_t id) const;

  std::vector<Entry> entries_;
  int32_t users_ = 0;
};

}  // namespace dioramix
