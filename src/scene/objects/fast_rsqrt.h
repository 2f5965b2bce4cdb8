#pragma once

#include <bit>
#include <cstdint>

#include "imaging/rsqrt_table.h"

namespace dioramix {

/// 1/sqrt(x) to ten bits, from a table; finite for 0. FastRsqrt(1) is 0.99951171875, and the shading of stored scenes
/// relies on these exact values.
inline float FastRsqrt(float x) {
  constexpr uint32_t kExponentBits = 0x7F800000;
  constexpr uint32_t kExponentOrigin = 0xBE000000;  // Half its distance from the exponent of x is that of the result.
  constexpr uint32_t kIndexShift = 14;
  const auto& mantissas = RsqrtTable();
  const uint32_t bits = std::bit_cast<uint32_t>(x);
  const uint32_t exponent = ((kExponentOrigin - (bits & kExponentBits)) >> 1) & kExponentBits;
  return std::bit_cast<float>(exponent | mantissas[(bits >> kIndexShift) % mantissas.size()]);
}

}  // namespace dioramix
