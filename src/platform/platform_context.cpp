/*
 * Counts the platform's users and owns the context they share, all under one mutex. Startup makes
 * the context and then its module table; shutdown goes the other way, since the table lives in the
 * context.
 */
#include "platform/platform_context.h"

#include <mutex>

#include "foundation/file.h"

namespace dioramix {
namespace {

std::mutex contextMutex;
std::unique_ptr<PlatformContext> context;

}  // namespace

std::unique_lock<std::mutex> PlatformContext::Lock() { return std::unique_lock(contextMutex); }

PlatformContext* PlatformContext::Current() { return context.get(); }

void PlatformContext::Init(int64_t budget, PurgeCallback purge) {
  const auto lock = Lock();
  // Later users share what the first one set: their budget and callback are ignored.
  if (!context) {
    context = std::make_unique<PlatformContext>();
    SetMemoryBudget(budget, purge);
    ResetPeakMemory();
  }
  ++context->users_;
}

bool PlatformContext::Release() {
  const auto lock = Lock();
  if (!context) return false;
  if (--context->users_ == 0) {
    // Also destroys a module table that still has users.
    context.reset();
    SetMemoryBudget(0, nullptr);
    DeleteScheduledFiles();
  }
  return true;
}

PlatformContext* GetPlatformContext() {
  const std::scoped_lock lock(contextMutex);
  return context.get();
}

bool PlatformStartup() {
  PlatformContext::Init();
  return ModuleTable::Init();
}

bool PlatformShutdown() {
  const bool hadTable = ModuleTable::Shutdown();
  // Release stands first so that it runs even when there was no table.
  return PlatformContext::Release() && hadTable;
}

}  // namespace dioramix
