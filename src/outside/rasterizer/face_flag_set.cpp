#include "outside/rasterizer/face_flag_set.h"

#include <algorithm>

namespace dioramix::raster {
namespace {

/// More than any mesh has; keeps a wild face base from claiming memory.
constexpr size_t kMaxFaces = size_t{1} << 28;

}  // namespace

void FaceFlagSet::Write(size_t first, size_t count, std::span<const uint64_t> facing) {
  if (first + count > kMaxFaces) return;
  // Eight bits may straddle two bytes, so there is always one byte more.
  const size_t bytes = (first + count) / 8 + 2;
  if (bits_.size() < bytes) bits_.resize(bytes, 0xFF);

  uint8_t* byte = &bits_[first / 8];
  for (size_t done = 0; done < count; done += 8, ++byte) {
    const uint32_t changed = ((1u << std::min<size_t>(8, count - done)) - 1) << (first % 8);
    const uint32_t away = ~static_cast<uint32_t>(facing[done / 64] >> (done % 64)) << (first % 8);
    const uint32_t pair = (static_cast<uint32_t>(byte[0] | byte[1] << 8) & ~changed) | (away & changed);
    byte[0] = static_cast<uint8_t>(pair);
    byte[1] = static_cast<uint8_t>(pair >> 8);
  }
}

}  // namespace dioramix::raster
