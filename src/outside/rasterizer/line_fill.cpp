#include "outside/rasterizer/line_fill.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "foundation/numeric.h"
#include "outside/rasterizer/simd_targets.h"
#define HWY_TARGET_INCLUDE "outside/rasterizer/line_fill.cpp"
#include <hwy/foreach_target.h>

#include "outside/rasterizer/early_depth-inl.h"
#include "outside/rasterizer/simd-inl.h"

HWY_BEFORE_NAMESPACE();
namespace dioramix::raster::HWY_NAMESPACE {
namespace {

constexpr int32_t kFullCoverage = 255;

using Varyings = std::array<float, kVaryingCount>;

struct LineEnd {
  Point2 position;
  Varyings varyings = {};
};

HWY_INLINE LineEnd Project(const ScreenEnd& vertex, const DrawCall& call) {
  const Shading& shading = call.shading;
  const Point3 light =
      shading.lighting == Lighting::PerVertex ? SampleLight(shading, Normalized(vertex.normal)) : vertex.normal;
  const Point2 uv = shading.MapTexCoord(vertex.texCoord);
  const float w = vertex.screen.z;
  return {{vertex.screen.x, vertex.screen.y}, {w, light.x * w, light.y * w, light.z * w, uv.x * w, uv.y * w}};
}

/// A line knows its texel footprint only along itself. By the quotient rule, w^2 du/ds is the same at all its points.
void AddDerivatives(LineEnd& a, LineEnd& b) {
  const float length = Length(b.position - a.position);
  for (const auto& [of, derivative] : {std::pair{kU, kDuDx}, std::pair{kV, kDvDx}}) {
    a.varyings[derivative] = b.varyings[derivative] =
        (b.varyings[of] * a.varyings[kW] - a.varyings[of] * b.varyings[kW]) / length;
  }
}

/// A pixel in each lane, the fraction `t` of the way along a line.
struct LinePixels {
  Ints x, y, coverage;
  Floats t;
};

/// Adds those of the pixels of `lanes` that show.
HWY_INLINE void AddFragments(const LinePixels& pixels, IntMask lanes, const LineEnd& a, const LineEnd& b,
                             DrawCall& call) {
  const Rect& clip = call.clip;
  const IntMask outside = hn::Or(hn::Or(pixels.x<Splat(clip.left), pixels.x> Splat(clip.right - 1)),
                                 hn::Or(pixels.y<Splat(clip.top), pixels.y> Splat(clip.bottom - 1)));
  IntMask shown = hn::AndNot(hn::Or(outside, pixels.coverage == Splat(0)), lanes);
  if (TestsEarly(call.target)) {
    const Floats w = Splat(a.varyings[kW]) + Splat(b.varyings[kW] - a.varyings[kW]) * pixels.t;
    shown = MayPassDepth(call.target, pixels.x, pixels.y, w, shown);
  }
  if (hn::AllFalse(kInt, shown)) return;

  call.MakeRoom();
  Fragments& out = call.fragments;
  const size_t at = out.count;
  out.count += hn::CountTrue(kInt, shown);
  const Words places = hn::ShiftLeft<Fragments::kRowShift>(AsWords(pixels.y)) | AsWords(pixels.x);
  StoreLanes(CompressLanes(places, hn::RebindMask(kWord, shown)), &out.place[at]);
  StoreLanes(Splat(1u), &out.runLength[at]);
  StoreLanes(AsWords(CompressLanes(pixels.coverage, shown)), &out.coverage[at]);
  const Floats t = CompressLanes(pixels.t, hn::RebindMask(kFloat, shown));
  for (size_t v = 0, end = call.shading.EndVarying(); v < end; ++v) {
    StoreLanes(Splat(a.varyings[v]) + Splat(b.varyings[v] - a.varyings[v]) * t, &out.varyings[v][at]);
  }
}

/// The lower half of `lanes` in both halves.
template <class V>
HWY_INLINE V LowerTwice(V lanes) {
  return hn::ConcatLowerLower(hn::DFromV<V>(), lanes, lanes);
}

/// Narrows the columns `first` to `end` of a line that steps along x to those whose pixels may lie in the clip's rows,
/// as a band's strip of a long flat line needs.
HWY_INLINE void NarrowToRows(const LineEnd& a, const Point2& span, const Rect& clip, int32_t& first, int32_t& end) {
  if (first >= end) return;
  const float top = static_cast<float>(clip.top) - kLineRowReach;
  const float bottom = static_cast<float>(clip.bottom) + kLineRowReach;
  if (span.y == 0) {
    if (!(a.position.y >= top && a.position.y <= bottom)) end = first;
    return;
  }
  // The column whose centre is at x has its pixels around the row at a.y + (x - a.x) span.y / span.x.
  const float perRow = span.x / span.y;
  const float atTop = a.position.x + (top - a.position.y) * perRow;
  const float atBottom = a.position.x + (bottom - a.position.y) * perRow;
  const auto [low, high] = std::minmax(atTop, atBottom);
  if (!(low <= high)) return;
  const auto within = [&](float column) {
    return static_cast<int32_t>(std::clamp(column, static_cast<float>(first), static_cast<float>(end)));
  };
  first = within(std::floor(low) - 1);
  end = within(std::ceil(high) + 1);
}

/// Steps along the axis `kMajor` (0 for x), on which `a` is the lower end. No pixel comes twice, so their order is
/// free.
template <size_t kMajor>
HWY_INLINE void Walk(const LineEnd& a, const LineEnd& b, DrawCall& call) {
  constexpr size_t kMinor = 1 - kMajor;
  constexpr size_t kHalf = kLanes / 2;
  const Rect& clip = call.clip;
  int32_t first = std::max(Ceil(a.position[kMajor] - 0.5f), kMajor == 0 ? clip.left : clip.top);
  int32_t end = std::min(Ceil(b.position[kMajor] - 0.5f), kMajor == 0 ? clip.right : clip.bottom);
  const Point2 span = b.position - a.position;
  if constexpr (kMajor == 0) NarrowToRows(a, span, clip, first, end);
  const Floats half = Splat(0.5f);

  for (int32_t step = first; step < end; step += int32_t{kLanes}) {
    const size_t count = std::min(kLanes, static_cast<size_t>(end - step));
    const Ints along = hn::Min(Splat(step) + hn::Iota(kInt, 0), Splat(end - 1));
    const Floats t = (ToFloats(along) + half - Splat(a.position[kMajor])) / Splat(span[kMajor]);
    const auto add = [&](Ints along, Ints across, Ints coverage, Floats t, IntMask lanes) HWY_ATTR
        __attribute__((always_inline)) {
      AddFragments({kMajor == 0 ? along : across, kMajor == 0 ? across : along, coverage, t}, lanes, a, b, call);
    };
    const Floats across = Splat(a.position[kMinor]) + Splat(span[kMinor]) * t;
    if (!call.shading.smoothLines) {
      add(along, ToInts(hn::Floor(across)), Splat(kFullCoverage), t, hn::FirstN(kInt, count));
      continue;
    }
    const Floats before = hn::Floor(across - half);
    const Ints share = ToInts((across - half - before) * Splat(float{kFullCoverage}) + half);
    // A short step has both of its rows of pixels added at once: the lower half of the lanes holds the one before
    // the line, the upper half the one after it. They come out in the same order as one after the other, as long as
    // the fragments need not be drawn between the two.
    if (count <= kHalf && call.fragments.count + kLanes < Fragments::kCapacity) {
      const IntMask upper = hn::Not(hn::FirstN(kInt, kHalf));
      const IntMask lanes = hn::Or(hn::FirstN(kInt, count), hn::And(upper, hn::FirstN(kInt, kHalf + count)));
      const Ints rows = LowerTwice(ToInts(before));
      const Ints lowerShare = LowerTwice(share);
      add(LowerTwice(along), hn::IfThenElse(upper, rows + Splat(1), rows),
          hn::IfThenElse(upper, lowerShare, Splat(kFullCoverage) - lowerShare), LowerTwice(t), lanes);
      continue;
    }
    const IntMask lanes = hn::FirstN(kInt, count);
    add(along, ToInts(before), Splat(kFullCoverage) - share, t, lanes);
    add(along, ToInts(before) + Splat(1), share, t, lanes);
  }
}

HWY_INLINE void FillBetween(const ScreenEnd& a, const ScreenEnd& b, DrawCall& call) {
  LineEnd ends[] = {Project(a, call), Project(b, call)};
  if (call.shading.IsMipmapped()) AddDerivatives(ends[0], ends[1]);

  const Point2 span = ends[1].position - ends[0].position;
  const auto walk = [&] {
    if (std::abs(span.x) >= std::abs(span.y)) {
      Walk<0>(ends[span.x < 0], ends[!(span.x < 0)], call);
    } else {
      Walk<1>(ends[span.y < 0], ends[!(span.y < 0)], call);
    }
  };
  if (call.strips.Step() == 1) return walk();

  // Each of the strips that the line may reach is walked as a clip of its own.
  const Rect whole = call.clip;
  const StripRange reached = StripsOfLine(whole, ends[0].position.y, ends[1].position.y);
  call.strips.ForEachAmong(whole, reached.first, reached.last, [&](const Rect& strip) {
    call.clip = strip;
    walk();
  });
  call.clip = whole;
}

}  // namespace

void FillLine(ClipVertex& a, ClipVertex& b, DrawCall& call) {
  if (!ClipLine(a, b, call.projection)) return;
  FillBetween(ScreenEnd::Of(a, call.projection), ScreenEnd::Of(b, call.projection), call);
}

void FillLineWithin(const ScreenEnd& a, const ScreenEnd& b, DrawCall& call) { FillBetween(a, b, call); }

void FillPoint(const ClipVertex& point, DrawCall& call) {
  if (point.z < kNearPlane) return;
  const LineEnd end = Project(ScreenEnd::Of(point, call.projection), call);
  if (!call.strips.Holds(call.clip, Floor(end.position.y))) return;
  const LinePixels pixel = {Splat(Floor(end.position.x)), Splat(Floor(end.position.y)), Splat(kFullCoverage),
                            Splat(0.0f)};
  AddFragments(pixel, hn::FirstN(kInt, 1), end, end, call);
}

}  // namespace dioramix::raster::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace dioramix::raster {

HWY_EXPORT(FillLine);
HWY_EXPORT(FillLineWithin);
HWY_EXPORT(FillPoint);

void FillLine(ClipVertex& a, ClipVertex& b, DrawCall& call) { HWY_DYNAMIC_DISPATCH(FillLine)(a, b, call); }
void FillLineWithin(const ScreenEnd& a, const ScreenEnd& b, DrawCall& call) {
  HWY_DYNAMIC_DISPATCH(FillLineWithin)(a, b, call);
}
void FillPoint(const ClipVertex& point, DrawCall& call) { HWY_DYNAMIC_DISPATCH(FillPoint)(point, call); }

}  // namespace dioramix::raster
#endif
