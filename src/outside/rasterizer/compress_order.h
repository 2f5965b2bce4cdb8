#pragma once

#include <array>
#include <cstdint>

namespace dioramix::raster {

/// For each mask of eight lanes (lane 0 in bit 0): the lanes that are set, in order, then the others, four bits a lane
/// with the first lowest. It stands at namespace scope because some compilers copy a look-up table that is local to a
/// function onto the stack at every call, which made compressing eight lanes cost a kilobyte of copying.
inline constexpr std::array<uint32_t, 256> kCompressOrder8 = [] {
  constexpr uint32_t kLaneCount = 8;
  constexpr uint32_t kBitsPerLane = 4;
  std::array<uint32_t, 256> table{};
  for (uint32_t mask = 0; mask < table.size(); ++mask) {
    uint32_t shift = 0;
    for (const bool set : {true, false}) {
      for (uint32_t lane = 0; lane < kLaneCount; ++lane) {
        if (((mask >> lane & 1) != 0) != set) continue;
        table[mask] |= lane << shift;
        shift += kBitsPerLane;
      }
    }
  }
  return table;
}();

}  // namespace dioramix::raster
