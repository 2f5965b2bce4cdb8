/*
 * Checks an array of bits over storage of its own and over a caller's bytes, chiefly what a change
 * of the bit count keeps, drops or refuses.
 */
#include "foundation/bit_array.h"

#include <gtest/gtest.h>

namespace dioramix {
namespace {

TEST(BitArray, KeepsItsBitsAndAddsClearOnes) {
  BitArray bits;
  ASSERT_TRUE(bits.SetBitCount(12));
  for (const uint32_t index : {1, 8, 11, 12}) bits.Set(index);
  EXPECT_EQ(bits.CountSet(), 3u);
  // Shrinking drops bit 11 for good: growing again brings back clear bits.
  ASSERT_TRUE(bits.SetBitCount(9));
  ASSERT_TRUE(bits.SetBitCount(100));
  bits.Set(1, false);
  EXPECT_TRUE(bits.Test(8));
  EXPECT_EQ(bits.CountSet(), 1u);
}

TEST(BitArray, ViewsOutsideBytesWithoutOutgrowingThem) {
  uint8_t bytes[] = {0x02, 0x80};
  BitArray bits;
  EXPECT_FALSE(bits.AttachView(bytes, 17));
  ASSERT_TRUE(bits.AttachView(bytes, 16));
  EXPECT_TRUE(bits.Test(1) && bits.Test(15));
  EXPECT_FALSE(bits.SetBitCount(17));
  EXPECT_EQ(bits.GetBitCount(), 16u);
  bits.ClearAll();
  EXPECT_EQ(bytes[1], 0);
}

}  // namespace
}  // namespace dioramix
