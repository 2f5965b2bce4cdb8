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
  /// For each survivor that needs no clipping, the rows of the clip that it may cover: from the low half up to the
  /// high one.
  uint32_t rows[kMaxTriangles + kMaxLanes];
  size_t survivorCount;
  bool anyNeedsClipping;
  /// About the pixels that the survivors needing no clipping may cover: half of those that their bounds hold.
  int64_t pixels;

  static int32_t TopRow(uint32_t rows) { return static_cast<int32_t>(rows & 0xFFFF); }
  static int32_t EndRow(uint32_t rows) { return static_cast<int32_t>(rows >> 16); }

  bool IsFacing(size_t triangle) const { return (facing[triangle / 64] >> (triangle % 64) & 1) != 0; }
  void SetFacing(size_t triangle) { facing[triangle / 64] |= uint64_t{1} << (triangle % 64); }
};

/// Sorts out up to `kMaxTriangles`: drops those that are invalid, that do not turn the way that `clockwise` asks on the
/// screen, or whose bounds hold the centre of no pixel in `clip`.
void CullTriangles(Records positions, Indices indices, bool clockwise, const Rect& clip, CulledChunk& chunk);

}  // namespace dioramix::raster
