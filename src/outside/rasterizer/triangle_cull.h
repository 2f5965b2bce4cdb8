#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/rect.h"
#include "outside/rasterizer/vertex_records.h"

namespace dioramix::raster {

/// What became of a chunk of triangles.
struct CulledChunk {
  static constexpr size_t kMaxTriangles = 1024;
  /// Marks a survivor that crosses the near plane or the guard band. Its side is not known yet.
  static constexpr uint32_t kNeedsClipping = 1u << 31;

  /// One bit for each triangle, set if it is known to show the side that is drawn.
  uint64_t facing[kMaxTriangles / 64];
  /// The numbers of the triangles that may cover a pixel, in order.
  uint32_t survivors[kMaxTriangles + kMaxLanes];
  size_t survivorCount;
  bool anyNeedsClipping;

  bool IsFacing(size_t triangle) const { return (facing[triangle / 64] >> (triangle % 64) & 1) != 0; }
  void SetFacing(size_t triangle) { facing[triangle / 64] |= uint64_t{1} << (triangle % 64); }
};

/// Sorts out up to `kMaxTriangles`: drops those that are invalid, that do not turn the way that `clockwise` asks on the
/// screen, or whose bounds hold the centre of no pixel in `clip`.
void CullTriangles(Records positions, Indices indices, bool clockwise, const Rect& clip, CulledChunk& chunk);

}  // namespace dioramix::raster
