#pragma once

#include "imaging/surface_desc.h"
#include "outside/rasterizer/fragments.h"

namespace dioramix::raster {

/// What a fragment that passes the depth test does to its pixel.
enum class MergeMode {
  Replace,
  Blend,      ///< By its alpha. One whose alpha is 0 writes no depth either.
  LowerMask,  ///< Lowers the byte of an 8-bit surface to its alpha.
  DepthOnly,  ///< Nothing; fragments need no colour.
};

/// Where fragments end up.
struct MergeTarget {
  MergeMode mode = MergeMode::Replace;
  SurfaceDesc color;
  SurfaceDesc depth;  ///< Floats, of the same size.
  bool testDepth = false;
  bool writeDepth = false;
  float depthOffset = 0;  ///< A fragment's depth is w plus this.
  float depthFavor = 1;   ///< It passes when its depth times this reaches the stored one.

  friend bool operator==(const MergeTarget&, const MergeTarget&) = default;
  /// Whether fragments merge as they would into `other`, given that both have the same surfaces: `==` but for them.
  bool MergesAs(const MergeTarget& other) const {
    return mode == other.mode && testDepth == other.testDepth && writeDepth == other.writeDepth &&
           depthOffset == other.depthOffset && depthFavor == other.depthFavor;
  }

  /// Starts to load what a fragment at this pixel will meet. Inlined by force, or GCC drops the call as having no
  /// effect.
  [[gnu::always_inline]] void Prefetch(int32_t x, int32_t y) const {
    __builtin_prefetch(depth.Row<float>(y) + x);
    if (mode == MergeMode::Replace || mode == MergeMode::Blend) __builtin_prefetch(color.Row<uint32_t>(y) + x);
  }
};

/// Tests and writes the fragments in order. True if any passed.
bool MergeFragments(const MergeTarget& target, const Fragments& fragments);

}  // namespace dioramix::raster
