#pragma once

#include <cstddef>
#include <cstdint>

#include "outside/rasterizer/shading.h"
#include "outside/rasterizer/vertex_records.h"

namespace dioramix::raster {

/// Pixels that primitives cover, in drawing order and packed tight. Shading them in bulk keeps every vector lane busy,
/// however small the primitives are.
///
/// They come in *runs* along a row, each at most one vector long.
struct Fragments {
  /// Small enough to stay in the first-level cache.
  static constexpr size_t kCapacity = 256;
  static constexpr int kRowShift = 16;

  template <class T>
  using Column = T[kCapacity + 2 * kMaxLanes];

  static constexpr uint32_t Place(int32_t x, int32_t y) { return static_cast<uint32_t>(y << kRowShift | x); }
  static constexpr int32_t PlaceX(uint32_t place) { return static_cast<int32_t>(place & ((1 << kRowShift) - 1)); }
  static constexpr int32_t PlaceY(uint32_t place) { return static_cast<int32_t>(place >> kRowShift); }

  alignas(64) Column<float> varyings[kVaryingCount] = {};
  Column<uint32_t> place = {};      ///< Set for the first fragment of a run.
  Column<uint32_t> runLength = {};  ///< Likewise.
  Column<uint32_t> coverage = {};   ///< 0..255; set for smooth lines only.
  Column<uint32_t> color = {};      ///< 0xAARRGGBB, the result of shading.
  size_t count = 0;
};

}  // namespace dioramix::raster
