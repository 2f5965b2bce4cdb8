#include "foundation/memory.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace dioramix {
namespace {

/// Stands before every block, so that the counts are the same with every allocator.
struct alignas(std::max_align_t) Header {
  size_t size;
};

std::atomic<int64_t> currentBytes = 0;
std::atomic<int64_t> peakBytes = 0;
std::atomic<int64_t> budgetBytes = 0;
std::atomic<PurgeCallback> purgeCallback = nullptr;
std::atomic<bool> purging = false;

/// Faulting in a large block 4 KiB at a time costs more than filling it. The system is free to ignore the advice.
void PreferHugePages(void* memory, size_t size) {
  if (size < 2 * kHugePageSize || !std::align(kHugePageSize, kHugePageSize, memory, size)) return;
  madvise(memory, size - size % kHugePageSize, MADV_HUGEPAGE);
}

/// Records that the storage at `memory` now holds a block of `size` bytes, and answers that block.
void* Adopt(void* memory, size_t size, size_t oldSize) {
  if (!memory) return nullptr;
  // Advice splits the mapping, and a split mapping has to be copied to grow: so none for a block that is growing.
  if (oldSize == 0) PreferHugePages(memory, size);
  AccountMemoryChange(static_cast<int64_t>(size) - static_cast<int64_t>(oldSize));
  return new (memory) Header{size} + 1;
}

}  // namespace

void* MemAlloc(size_t size, bool zero) {
  if (size > kMaxBlockSize) return nullptr;
  CheckMemoryBudget(size);
  return Adopt(zero ? std::calloc(1, sizeof(Header) + size) : std::malloc(sizeof(Header) + size), size, 0);
}

void* MemRealloc(void* block, size_t size, bool zero) {
  if (!block || size > kMaxBlockSize) return nullptr;
  const size_t oldSize = MemSize(block);
  const size_t gained = size > oldSize ? size - oldSize : 0;
  if (gained > 0) CheckMemoryBudget(gained);
  void* resized = Adopt(std::realloc(static_cast<Header*>(block) - 1, sizeof(Header) + size), size, oldSize);
  if (resized && zero) std::memset(static_cast<char*>(resized) + size - gained, 0, gained);
  return resized;
}

void MemFree(void* block) {
  if (!block) return;
  AccountMemoryChange(-static_cast<int64_t>(MemSize(block)));
  std::free(static_cast<Header*>(block) - 1);
}

size_t MemSize(const void* block) { return block ? (static_cast<const Header*>(block) - 1)->size : 0; }

void AccountMemoryChange(int64_t delta) {
  const int64_t now = currentBytes += delta;
  int64_t peak = peakBytes;
  while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
  }
}

MemoryUsage GetMemoryUsage() { return {currentBytes, peakBytes}; }

void ResetPeakMemory() { peakBytes = currentBytes.load(); }

void SetMemoryBudget(int64_t budget, PurgeCallback purge) {
  budgetBytes = budget;
  purgeCallback = purge;
}

bool CheckMemoryBudget(size_t request) {
  if (budgetBytes == 0) return true;
  const int64_t overshoot = currentBytes + static_cast<int64_t>(request) - budgetBytes;
  return overshoot <= 0 || RequestMemoryPurge(overshoot);
}

bool RequestMemoryPurge(int64_t overshoot) {
  const PurgeCallback purge = purgeCallback;
  if (budgetBytes == 0 || !purge || purging.exchange(true)) return false;
  const int64_t before = currentBytes;
  const bool freed = purge(overshoot);
  purging = false;
  return freed && before - currentBytes >= overshoot;
}

}  // namespace dioramix
