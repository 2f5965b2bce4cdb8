#include "platform/platform_context.h"

#include <mutex>

#include "foundation/file.h"

namespace dioramix {
namespace {

std::mutex contextMutex;
std::unique_ptr<PlatformContext> context;

}  // namespace

void PlatformContext::Init(int64_t budget, PurgeCallback purge) {
  const std::scoped_lock lock(contextMutex);
  if (!context) {
    context = std::make_unique<PlatformContext>();
    SetMemoryBudget(budget, purge);
    ResetPeakMemory();
  }
  ++context->users_;
}

bool PlatformContext::Release() {
  const std::scoped_lock lock(contextMutex);
  if (!context) return false;
  if (--context->users_ == 0) {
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
  return PlatformContext::Release() && hadTable;
}

}  // namespace dioramix
