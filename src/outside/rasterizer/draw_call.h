#pragma once

#include "foundation/rect.h"
#include "outside/rasterizer/fragment_merge.h"
#include "outside/rasterizer/fragment_shader.h"
#include "outside/rasterizer/projection.h"
#include "outside/rasterizer/row_strips.h"

namespace dioramix::raster {

/// One draw on its way through the pipeline: the settings that all stages share, and the fragments not yet drawn.
///
///   vertex_transform -> triangle_cull -> (clipping) -> triangle_fill -> fragment_shader -> fragment_merge
///
/// Lines and points take the place of the middle stages. Whoever adds fragments calls `MakeRoom` first, and may then
/// add up to a vector of them; the last step of a draw is `Flush`.
struct DrawCall {
  Fragments& fragments;
  Shading shading;
  MergeTarget target;
  Rect clip;  ///< Inside the target.
  Projection projection;
  RowStrips strips;        ///< The rows of the clip that the call fills: all, or those of one band.
  bool anyPassed = false;  ///< Some fragment has passed the depth test.
  /// Vectors of small triangles' fragments tested for depth before shading, and the fragments that this dropped.
  uint32_t earlyTests = 0;
  uint32_t earlyDrops = 0;

  /// The same draw, filling only the rows of `band`, with fragments of its own.
  DrawCall InBand(Fragments& own, const RowStrips& band) const {
    return {
        .fragments = own, .shading = shading, .target = target, .clip = clip, .projection = projection, .strips = band};
  }

  /// Whether fragments of this call would come out of `other` the same, given that both merge into the same surfaces.
  bool FillsAsOnSameSurfaces(const DrawCall& other) const {
    return shading == other.shading && target.MergesAs(other.target) && clip == other.clip &&
           projection == other.projection;
  }

  void MakeRoom() {
    if (fragments.count >= Fragments::kCapacity) Flush();
  }

  void Flush() {
    if (fragments.count == 0) return;
    if (target.mode != MergeMode::DepthOnly) ShadeFragments(shading, fragments);
    anyPassed |= MergeFragments(target, fragments);
    fragments.count = 0;
  }
};

}  // namespace dioramix::raster
