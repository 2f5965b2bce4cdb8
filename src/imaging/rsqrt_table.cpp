#include "imaging/rsqrt_table.h"

#include <bit>
#include <cmath>

namespace dioramix {

const std::array<uint32_t, 1024>& RsqrtTable() {
  static const auto table = [] {
    constexpr uint32_t kTopMantissaBits = 0x007FE000;
    std::array<uint32_t, 1024> entries;
    for (uint32_t i = 0; i < entries.size(); ++i) {
      const float root = 1.0f / std::sqrt(std::bit_cast<float>(std::bit_cast<uint32_t>(0.5f) | i << 14));
      // Exactly 1 would need the next exponent, so it is stored as the largest value below 1.
      entries[i] = root == 1.0f ? kTopMantissaBits : std::bit_cast<uint32_t>(root) & kTopMantissaBits;
    }
    return entries;
  }();
  return table;
}

}  // namespace dioramix
