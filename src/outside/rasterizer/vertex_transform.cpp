/*
 * Turns arrays of positions and normals into the records that triangle setup fetches, a vector of
 * points at a time. Positions are transformed, divided by their depth and given outcodes; normals
 * are transformed and scaled to unit length. Both paths end in `StoreRecords`, which zeroes
 * whatever cannot be used. The part inside the target namespace is compiled for each SIMD target,
 * and the functions at the end choose one at run time.
 */
#include "outside/rasterizer/vertex_transform.h"

#include "outside/rasterizer/simd_targets.h"
#define HWY_TARGET_INCLUDE "outside/rasterizer/vertex_transform.cpp"
#include <hwy/foreach_target.h>

#include "outside/rasterizer/simd-inl.h"

HWY_BEFORE_NAMESPACE();
namespace dioramix::raster::HWY_NAMESPACE {
namespace {

/// The points from `first` on, with zeros past the end.
HWY_INLINE Points LoadPoints(std::span<const Point3> points, size_t first) {
  Points lanes;
  if (first + kLanes <= points.size()) {
    hn::LoadInterleaved3(kFloat, reinterpret_cast<const float*>(&points[first]), lanes.x, lanes.y, lanes.z);
  } else {
    // A full load here would read beyond the span. With 8 lanes and 10 points, the second round
    // copies two points and leaves six zeros.
    Point3 padded[kLanes];
    std::copy(points.begin() + static_cast<ptrdiff_t>(first), points.end(), padded);
    hn::LoadInterleaved3(kFloat, reinterpret_cast<const float*>(padded), lanes.x, lanes.y, lanes.z);
  }
  return lanes;
}

HWY_INLINE void StoreRecords(const Points& value, FloatMask usable, Words outcodes, VertexRecord* out) {
  // The outcodes are bit-cast, not converted, so that they pass through the float store unchanged
  // into the fourth word of each `VertexRecord`.
  hn::StoreInterleaved4(hn::IfThenElseZero(usable, value.x), hn::IfThenElseZero(usable, value.y),
                        hn::IfThenElseZero(usable, value.z), hn::BitCast(kFloat, outcodes), kFloat,
                        reinterpret_cast<float*>(out));
}

HWY_INLINE Points SplatPoint(Point3 p) { return {Splat(p.x), Splat(p.y), Splat(p.z)}; }

HWY_INLINE Points TransformVectors(const Points& v, const Matrix34& m) {
  return Add(Add(Scale(SplatPoint(m.Row(0)), v.x), Scale(SplatPoint(m.Row(1)), v.y)), Scale(SplatPoint(m.Row(2)), v.z));
}

HWY_INLINE FloatMask AreFinite(const Points& p) {
  // Zero times anything else is NaN.
  return Dot(p, SplatPoint({})) == Splat(0.0f);
}

HWY_INLINE Words CodeIf(FloatMask condition, uint32_t code) {
  return hn::IfThenElseZero(hn::RebindMask(kWord, condition), Splat(code));
}

HWY_INLINE Words Outcodes(const Points& q, const Points& screen) {
  const Floats low = Splat(-kGuardBand);
  const Floats high = Splat(kGuardBand);
  const Words sides = CodeIf(screen.x < low, outcode::kLeft) | CodeIf(screen.x > high, outcode::kRight) |
                      CodeIf(screen.y < low, outcode::kAbove) | CodeIf(screen.y > high, outcode::kBelow);
  // Nearness replaces the side codes, since dividing by a tiny or negative depth makes the screen
  // position meaningless. NaN fails every comparison above, so without the last term such a point
  // would get no outcode at all.
  return hn::IfThenElse(hn::RebindMask(kWord, q.z < Splat(kNearPlane)), Splat(outcode::kNear), sides) |
         CodeIf(hn::Not(AreFinite(q)), outcode::kInvalid);
}

}  // namespace

void ProjectPositions(std::span<const Point3> positions, const Matrix34 toQ, const Point3 offset, VertexRecord* out) {
  for (size_t i = 0; i < positions.size(); i += kLanes) {
    const Points q = Add(TransformVectors(LoadPoints(positions, i), toQ), SplatPoint(toQ.Translation()));
    // For q = (2, 4, 2), w is 0.5 and the record holds (offset.x + 1, offset.y + 2, 0.5).
    const Floats w = Splat(1.0f) / q.z;
    const Points screen = {q.x * w + Splat(offset.x), q.y * w + Splat(offset.y), w};
    const Words outcodes = Outcodes(q, screen);
    StoreRecords(screen, hn::RebindMask(kFloat, outcodes == Splat(0u)), outcodes, out + i);
  }
}

void TransformNormals(std::span<const Point3> normals, const Matrix34 matrix, VertexRecord* out) {
  for (size_t i = 0; i < normals.size(); i += kLanes) {
    const Points normal = Normalize(TransformVectors(LoadPoints(normals, i), matrix));
    // Outcodes stay zero even for an unusable normal, so it does not make `FetchCorner` drop the
    // triangle.
    StoreRecords(normal, AreFinite(normal), Splat(0u), out + i);
  }
}

}  // namespace dioramix::raster::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace dioramix::raster {

HWY_EXPORT(ProjectPositions);
HWY_EXPORT(TransformNormals);

void ProjectPositions(std::span<const Point3> positions, const Matrix34& toQ, const Projection& projection,
                      VertexRecord* out) {
  // `Outcodes` tests only q for being finite. A NaN offset would slip past the guard band
  // comparisons, so it makes every record invalid here.
  if (IsFinite(projection.offset)) {
    HWY_DYNAMIC_DISPATCH(ProjectPositions)(positions, toQ, projection.offset, out);
  } else {
    std::fill_n(out, positions.size(), kInvalidRecord);
  }
}

void TransformNormals(std::span<const Point3> normals, const Matrix34& matrix, VertexRecord* out) {
  HWY_DYNAMIC_DISPATCH(TransformNormals)(normals, matrix, out);
}

}  // namespace dioramix::raster
#endif
