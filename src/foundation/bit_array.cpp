/*
 * Resizes, changes and counts bits packed into bytes. They lie in owned_ unless view_ is not
 * empty, and Bytes makes that choice for the other methods.
 */
#include "foundation/bit_array.h"

#include <algorithm>
#include <new>

namespace dioramix {

bool BitArray::SetBitCount(uint32_t count) {
  if (view_.empty()) {
    try {
      owned_.resize(ByteCount(count));
    } catch (const std::bad_alloc&) {
      return false;
    }
  } else if (ByteCount(count) > view_.size()) {
    return false;
  }

  const uint32_t oldCount = bitCount_;
  // Set before Bytes is called, since the length of its span follows from the bit count.
  bitCount_ = count;
  if (count > oldCount) {
    const std::span<uint8_t> added = Bytes().subspan(oldCount / 8);
    // The last old byte may hold stale bits past the old count. Growing from 10 to 20 starts at
    // byte 1, where the mask 3 keeps bits 8 and 9, and then zeroes byte 2.
    added[0] &= static_cast<uint8_t>((1 << oldCount % 8) - 1);
    std::fill(added.begin() + 1, added.end(), 0);
  }
  return true;
}

bool BitArray::AttachView(std::span<uint8_t> bytes, uint32_t count) {
  if (ByteCount(count) > bytes.size()) return false;
  owned_ = {};
  view_ = bytes;
  bitCount_ = count;
  return true;
}

void BitArray::Set(uint32_t index, bool value) {
  if (index >= bitCount_) return;
  uint8_t& byte = Bytes()[index / 8];
  const int bit = 1 << index % 8;
  byte = static_cast<uint8_t>(value ? byte | bit : byte & ~bit);
}

void BitArray::ClearAll() {
  const std::span<uint8_t> bytes = Bytes();
  std::fill(bytes.begin(), bytes.end(), 0);
}

uint32_t BitArray::CountSet() const {
  uint32_t count = 0;
  // Goes bit by bit through Test, so stray bits past the count in the last byte are not counted.
  for (uint32_t index = 0; index < bitCount_; ++index) count += Test(index);
  return count;
}

}  // namespace dioramix
