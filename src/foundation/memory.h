#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

// Accounted memory: the blocks (arrays, bitmaps) whose total the information box shows. Safe on any thread.

namespace dioramix {

/// Larger requests fail, so that a size from a scene file cannot exhaust the machine.
inline constexpr size_t kMaxBlockSize = INT32_MAX;
/// The pages in which the system may hand out large blocks, once they are first written.
inline constexpr size_t kHugePageSize = size_t{2} << 20;

/// Null when the memory cannot be had.
[[nodiscard]] void* MemAlloc(size_t size, bool zero = false);
/// Null for a null `block`, and on failure, when the old block stays valid. `zero` clears the bytes gained.
[[nodiscard]] void* MemRealloc(void* block, size_t size, bool zero = false);
void MemFree(void* block);
/// The size that the block was asked for; 0 for null.
size_t MemSize(const void* block);

// These do nothing when a pointer is null.
inline void* MemMove(void* to, const void* from, size_t size) {
  return to && from ? std::memmove(to, from, size) : nullptr;
}
inline void MemFill(void* to, uint8_t value, size_t size) {
  if (to) std::memset(to, value, size);
}
inline void MemZero(void* to, size_t size) { MemFill(to, 0, size); }

/// Counts bytes that were obtained (or, when negative, given back) by other means.
void AccountMemoryChange(int64_t delta);

struct MemoryUsage {
  int64_t currentBytes = 0;
  int64_t peakBytes = 0;
};
MemoryUsage GetMemoryUsage();
/// Starts a new peak at the current usage.
void ResetPeakMemory();

/// Asked to free at least `overshoot` bytes; answers whether it freed any.
using PurgeCallback = bool (*)(int64_t overshoot);

/// A `budget` of 0 bytes means none. It is advice: an allocation beyond it asks for a purge and then goes ahead.
void SetMemoryBudget(int64_t budget, PurgeCallback purge);
/// Whether `request` more bytes fit the budget, after a purge if need be.
bool CheckMemoryBudget(size_t request);
/// True only when the callback really freed `overshoot` bytes. A purge never starts another.
bool RequestMemoryPurge(int64_t overshoot);

struct MemDeleter {
  void operator()(void* block) const { MemFree(block); }
};
/// Owns a block of plain values from `MemAlloc`.
template <class T>
using MemBlock = std::unique_ptr<T[], MemDeleter>;

/// Puts a standard container on the account.
template <class T>
struct AccountedAllocator {
  using value_type = T;

  AccountedAllocator() = default;
  template <class U>
  AccountedAllocator(const AccountedAllocator<U>&) {}

  T* allocate(size_t count) {
    static_assert(alignof(T) <= alignof(std::max_align_t));
    void* block = count <= kMaxBlockSize / sizeof(T) ? MemAlloc(count * sizeof(T)) : nullptr;
    if (!block) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* block, size_t) { MemFree(block); }

  friend bool operator==(AccountedAllocator, AccountedAllocator) { return true; }
};

/// A vector on the account.
template <class T>
using AccountedVector = std::vector<T, AccountedAllocator<T>>;

}  // namespace dioramix
