/*
 * Checks the byte counts behind the allocation functions and the budget that asks a callback to
 * free memory. Counts are compared with a starting value, since other code may hold memory too.
 */
#include "foundation/memory.h"

#include <gtest/gtest.h>

#include "foundation/dyn_array.h"

namespace dioramix {
namespace {

TEST(Memory, CountsCurrentAndPeakBytes) {
  ResetPeakMemory();
  const int64_t before = GetMemoryUsage().currentBytes;
  auto* block = static_cast<uint8_t*>(MemAlloc(100));
  MemFill(block, 7, 100);
  block = static_cast<uint8_t*>(MemRealloc(block, 300, true));
  EXPECT_EQ(block[99], 7);
  EXPECT_EQ(std::count(block + 100, block + 300, 0), 200);
  // A refused reallocation leaves the block valid, and it is freed below.
  EXPECT_EQ(MemRealloc(block, kMaxBlockSize + 1), nullptr);
  EXPECT_EQ(MemRealloc(nullptr, 50), nullptr);
  {
    FloatArray floats;
    floats.SetCount(10);
    // 300 bytes of the block and 10 floats of 4 bytes.
    EXPECT_EQ(GetMemoryUsage().currentBytes, before + 340);
  }
  MemFree(block);
  EXPECT_EQ(GetMemoryUsage().currentBytes, before);
  EXPECT_EQ(GetMemoryUsage().peakBytes, before + 340);
}

TEST(Memory, ABudgetPurgesButNeverRefuses) {
  // Static, so that the callback can reach it without a capture.
  static MemBlock<char> cache;
  cache.reset(static_cast<char*>(MemAlloc(100)));
  SetMemoryBudget(GetMemoryUsage().currentBytes + 10, [](int64_t overshoot) {
    EXPECT_FALSE(RequestMemoryPurge(overshoot));
    cache.reset();
    return true;
  });
  EXPECT_TRUE(CheckMemoryBudget(10));
  EXPECT_TRUE(cache);
  // 50 bytes overshoot the 10 to spare, so the cache goes; 500 are too many even then, yet
  // MemAlloc still grants them.
  EXPECT_TRUE(CheckMemoryBudget(50));
  EXPECT_FALSE(cache);
  EXPECT_FALSE(CheckMemoryBudget(500));
  EXPECT_TRUE(MemBlock<char>(static_cast<char*>(MemAlloc(500))));
  SetMemoryBudget(0, nullptr);
}

}  // namespace
}  // namespace dioramix
