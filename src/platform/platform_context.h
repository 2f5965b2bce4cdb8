#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "foundation/memory.h"
#include "platform/module_table.h"

namespace dioramix {

/// What the users of the platform share. It exists from the first `Init` to the last `Release`, which any thread may
/// call; so may the operations of the module table that make, give up and read it.
class PlatformContext {
 public:
  /// Adds a user. The first one sets the memory budget and starts a new peak of memory usage.
  static void Init(int64_t budget = 0, PurgeCallback purge = nullptr);
  /// Removes a user; false when there is none. After the last one, the files scheduled for deletion are deleted.
  static bool Release();

  int32_t GetUserCount() const { return users_; }

 private:
  friend class ModuleTable;

  /// Held while the context or its module table is made, given up or read.
  [[nodiscard]] static std::unique_lock<std::mutex> Lock();
  /// Null while the platform is not started; for the holder of the lock.
  static PlatformContext* Current();

  int32_t users_ = 0;
  std::unique_ptr<ModuleTable> modules_;
};

/// Null while the platform is not started.
PlatformContext* GetPlatformContext();

/// Makes or shares the context and its module table. Every scene component starts the platform once and stops it once.
bool PlatformStartup();
/// False when the platform was not started.
bool PlatformShutdown();

}  // namespace dioramix
