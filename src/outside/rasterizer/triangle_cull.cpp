/*
 * Sorts triangles, a vector at a time, into those to drop, to draw and to clip first. `Judge`
 * settles one triangle per lane with masks instead of branches; `CullTriangles` packs the
 * survivors into the chunk in order and gathers the facing bits and pixel estimate. Highway
 * compiles this code for each SIMD target, and the wrapper at the end picks one at run time.
 */
#include "outside/rasterizer/triangle_cull.h"

#include "outside/rasterizer/simd_targets.h"
#define HWY_TARGET_INCLUDE "outside/rasterizer/triangle_cull.cpp"
#include <hwy/foreach_target.h>

#include "outside/rasterizer/snapped_triangles-inl.h"

HWY_BEFORE_NAMESPACE();
namespace dioramix::raster::HWY_NAMESPACE {
namespace {

struct Verdicts {
  IntMask facing, mayCover, needsClipping;
  // Rows 3 up to 10 become 10 << 16 | 3, so both ends must fit in 16 bits.
  Words rows;
  /// The pixels that the bounds of those that may cover one hold.
  Floats boundedPixels;
};

HWY_INLINE Verdicts Judge(Records positions, const uint32_t* indices, Floats turn, const Rect& clip) {
  const RecordLanes a = FetchRecords(positions, [indices](size_t lane) { return indices[3 * lane]; });
  const RecordLanes b = FetchRecords(positions, [indices](size_t lane) { return indices[3 * lane + 1]; });
  const RecordLanes c = FetchRecords(positions, [indices](size_t lane) { return indices[3 * lane + 2]; });
  const Ints any = a.outcodes | b.outcodes | c.outcodes;
  // An outcode bit that all three corners share drops the triangle, and so does a single invalid
  // corner.
  const Ints hopeless = (a.outcodes & b.outcodes & c.outcodes) | (any & Splat(int32_t{outcode::kInvalid}));
  const IntMask inside = any == Splat(0);

  const SnappedTriangles triangles = SnappedTriangles::From(a.value, b.value, c.value);
  // The strict comparison also drops triangles of zero area, whichever way `turn` points.
  const IntMask facing = hn::And(inside, hn::RebindMask(kInt, triangles.Area() * turn > Splat(0.0f)));
  const RectLanes bounds = triangles.PixelBounds(clip);
  const IntMask mayCover = hn::And(facing, hn::And(bounds.left < bounds.right, bounds.top < bounds.bottom));
  return {facing, mayCover, hn::AndNot(inside, hopeless == Splat(0)),
          AsWords(bounds.top) | hn::ShiftLeft<16>(AsWords(bounds.bottom)),
          hn::IfThenElseZero(hn::RebindMask(kFloat, mayCover),
                             ToFloats(bounds.right - bounds.left) * ToFloats(bounds.bottom - bounds.top))};
}

}  // namespace

void CullTriangles(Records positions, Indices indices, bool clockwise, const Rect clip, CulledChunk& chunk) {
  const size_t count = indices.size() / 3;
  const Floats turn = Splat(clockwise ? 1.0f : -1.0f);
  std::fill(std::begin(chunk.facing), std::end(chunk.facing), 0);
  size_t survivorCount = 0;
  IntMask anyNeedsClipping = hn::FirstN(kInt, 0);
  Floats boundedPixels = hn::Zero(kFloat);

  uint32_t padded[3 * kLanes];
  for (size_t first = 0; first < count; first += kLanes) {
    const uint32_t* group = &indices[3 * first];
    if (first + kLanes > count) {
      // Spare lanes get three equal indices and cannot survive: an outcode of 0 leaves zero area,
      // and any other is shared by all corners. The record at `positions.count` is still fetched,
      // so it must be readable.
      std::fill(std::copy_n(group, 3 * (count - first), padded), std::end(padded), positions.count);
      group = padded;
    }
    const Verdicts verdicts = Judge(positions, group, turn, clip);
    // Groups start at multiples of `kLanes`, so their bits never straddle two words: triangle 72
    // starts at bit 8 of word 1.
    chunk.facing[first / 64] |= MaskBits(verdicts.facing) << (first % 64);
    anyNeedsClipping = hn::Or(anyNeedsClipping, verdicts.needsClipping);
    boundedPixels = boundedPixels + verdicts.boundedPixels;

    const Ints numbers = (hn::Iota(kInt, 0) + Splat(static_cast<int32_t>(first))) |
                         hn::IfThenElseZero(verdicts.needsClipping, AsInts(Splat(CulledChunk::kNeedsClipping)));
    const IntMask survives = hn::Or(verdicts.mayCover, verdicts.needsClipping);
    // This writes a whole vector, survivors first. The next store overwrites the surplus, and the
    // `kMaxLanes` extra entries leave room for the last.
    StoreLanes(AsWords(CompressLanes(numbers, survives)), &chunk.survivors[survivorCount]);
    StoreLanes(CompressLanes(verdicts.rows, hn::RebindMask(kWord, survives)), &chunk.rows[survivorCount]);
    survivorCount += hn::CountTrue(kInt, survives);
  }
  chunk.survivorCount = survivorCount;
  chunk.anyNeedsClipping = !hn::AllFalse(kInt, anyNeedsClipping);
  // A triangle covers at most half of its bounds.
  chunk.pixels = static_cast<int64_t>(hn::GetLane(hn::SumOfLanes(kFloat, boundedPixels)) / 2);
}

}  // namespace dioramix::raster::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace dioramix::raster {

HWY_EXPORT(CullTriangles);

void CullTriangles(Records positions, Indices indices, bool clockwise, const Rect& clip, CulledChunk& chunk) {
  HWY_DYNAMIC_DISPATCH(CullTriangles)(positions, indices, clockwise, clip, chunk);
}

}  // namespace dioramix::raster
#endif
