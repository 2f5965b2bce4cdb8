#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "foundation/memory.h"

namespace dioramix {

/// A set of faces or vertices: bit i is bit i % 8 of byte i / 8.
class BitArray {
 public:
  uint32_t GetBitCount() const { return bitCount_; }

  /// Bits that are added are clear. False, with nothing changed, when memory runs out or a view would have to grow.
  bool SetBitCount(uint32_t count);

  /// Drops the array's own bits and stands for somebody else's, which must outlive it. False if `count` bits do not
  /// fit.
  bool AttachView(std::span<uint8_t> bytes, uint32_t count);

  /// Beyond the bit count, `Test` is false and `Set` does nothing.
  bool Test(uint32_t index) const { return index < bitCount_ && (Bytes()[index / 8] >> index % 8 & 1) != 0; }
  void Set(uint32_t index, bool value = true);

  void ClearAll();
  uint32_t CountSet() const;

  std::span<uint8_t> Bytes() { return {view_.empty() ? owned_.data() : view_.data(), ByteCount(bitCount_)}; }
  std::span<const uint8_t> Bytes() const {
    return {view_.empty() ? owned_.data() : view_.data(), ByteCount(bitCount_)};
  }

 private:
  static constexpr size_t ByteCount(uint32_t bits) { return (size_t{bits} + 7) / 8; }

  AccountedVector<uint8_t> owned_;
  std::span<uint8_t> view_;
  uint32_t bitCount_ = 0;
};

}  // namespace dioramix
