// Drops fragments before they are shaded when they cannot pass the depth test anyway.

#if defined(DIORAMIX_RASTER_EARLY_DEPTH_INL_H) == defined(HWY_TARGET_TOGGLE)
#ifdef DIORAMIX_RASTER_EARLY_DEPTH_INL_H
#undef DIORAMIX_RASTER_EARLY_DEPTH_INL_H
#else
#define DIORAMIX_RASTER_EARLY_DEPTH_INL_H
#endif

#include "outside/rasterizer/fragment_merge.h"
#include "outside/rasterizer/simd-inl.h"

HWY_BEFORE_NAMESPACE();
namespace dioramix::raster::HWY_NAMESPACE {

/// Whether a draw's stored depths can only grow until its fragments are merged. Then a fragment that fails the test
/// against them now fails it at its merge too, and may be dropped. True when the draw writes no depth, or writes only
/// depths that passed a test without favour; a line's favour could let a farther depth replace a nearer one.
HWY_INLINE bool TestsEarly(const MergeTarget& target) {
  return target.testDepth && (!target.writeDepth || target.depthFavor == 1);
}

/// Those of `lanes` that may pass the depth test at pixel (x, y), with w as in `Fragments`. The test is the merge's
/// own, to the bit. The pixels of `lanes` lie in the target; `TestsEarly` must hold.
HWY_INLINE IntMask MayPassDepth(const MergeTarget& target, Ints x, Ints y, Floats w, IntMask lanes) {
  const SurfaceDesc& depth = target.depth;
  const auto rowFloats = static_cast<int32_t>(depth.rowStep / static_cast<ptrdiff_t>(sizeof(float)));
  // The other lanes read a pixel of one that is not: a band of the target reads no row but its own.
  const intptr_t first = hn::FindFirstTrue(kInt, lanes);
  if (first < 0) return lanes;
  const Ints wanted = y * Splat(rowFloats) + x;
  const Ints index = hn::IfThenElse(lanes, wanted, hn::Set(kInt, hn::ExtractLane(wanted, static_cast<size_t>(first))));
  const Floats stored = hn::GatherIndex(kFloat, depth.Row<float>(0), index);
  const FloatMask passes = (w + Splat(target.depthOffset)) * Splat(target.depthFavor) >= stored;
  return hn::And(lanes, hn::RebindMask(kInt, passes));
}

}  // namespace dioramix::raster::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif
