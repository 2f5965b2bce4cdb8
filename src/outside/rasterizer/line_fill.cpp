#include "outside/rasterizer/line_fill.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "foundation/numeric.h"

namespace dioramix::raster {
namespace {

constexpr uint32_t kFullCoverage = 255;

using Varyings = std::array<float, kVaryingCount>;

struct LineEnd {
  Point2 position;
  Varyings varyings = {};
};

LineEnd Project(const ClipVertex& vertex, const DrawCall& call) {
  const Shading& shading = call.shading;
  const Point3 screen = vertex.ToScreen(call.projection);
  const Point3 light =
      shading.lighting == Lighting::PerVertex ? SampleLight(shading, Normalized(vertex.normal)) : vertex.normal;
  const Point2 uv = shading.MapTexCoord(vertex.texCoord);
  const float w = screen.z;
  return {{screen.x, screen.y}, {w, light.x * w, light.y * w, light.z * w, uv.x * w, uv.y * w}};
}

/// A line knows its texel footprint only along itself. By the quotient rule, w^2 du/ds is the same at all its points.
void AddDerivatives(LineEnd& a, LineEnd& b) {
  const float length = Length(b.position - a.position);
  for (const auto& [of, derivative] : {std::pair{kU, kDuDx}, std::pair{kV, kDvDx}}) {
    a.varyings[derivative] = b.varyings[derivative] =
        (b.varyings[of] * a.varyings[kW] - a.varyings[of] * b.varyings[kW]) / length;
  }
}

/// Adds the fragment that lies the fraction `t` of the way from `a` to `b`.
void AddFragment(Point pixel, uint32_t coverage, const LineEnd& a, const LineEnd& b, float t, DrawCall& call) {
  if (coverage == 0 || !call.clip.Contains(pixel)) return;
  call.MakeRoom();
  Fragments& out = call.fragments;
  const size_t at = out.count++;
  out.place[at] = Fragments::Place(pixel.x, pixel.y);
  out.runLength[at] = 1;
  out.coverage[at] = coverage;
  for (size_t v = 0, end = call.shading.EndVarying(); v < end; ++v) {
    out.varyings[v][at] = a.varyings[v] + (b.varyings[v] - a.varyings[v]) * t;
  }
}

/// Steps along the axis `major` (0 for x), on which `a` is the lower end.
void Walk(const LineEnd& a, const LineEnd& b, size_t major, DrawCall& call) {
  const size_t minor = 1 - major;
  const Rect& clip = call.clip;
  const int32_t first = std::max(Ceil(a.position[major] - 0.5f), major == 0 ? clip.left : clip.top);
  const int32_t end = std::min(Ceil(b.position[major] - 0.5f), major == 0 ? clip.right : clip.bottom);
  const Point2 span = b.position - a.position;

  for (int32_t along = first; along < end; ++along) {
    const float t = (static_cast<float>(along) + 0.5f - a.position[major]) / span[major];
    const auto add = [&](int32_t across, uint32_t coverage) {
      AddFragment(major == 0 ? Point{along, across} : Point{across, along}, coverage, a, b, t, call);
    };
    const float across = a.position[minor] + span[minor] * t;
    if (call.shading.smoothLines) {
      const int32_t before = Floor(across - 0.5f);
      const auto share = Truncate<uint32_t>((across - 0.5f - static_cast<float>(before)) * kFullCoverage + 0.5f);
      add(before, kFullCoverage - share);
      add(before + 1, share);
    } else {
      add(Floor(across), kFullCoverage);
    }
  }
}

}  // namespace

void FillLine(ClipVertex a, ClipVertex b, DrawCall& call) {
  if (!ClipLine(a, b, call.projection)) return;
  LineEnd from = Project(a, call);
  LineEnd to = Project(b, call);
  if (call.shading.IsMipmapped()) AddDerivatives(from, to);

  const Point2 span = to.position - from.position;
  const size_t major = std::abs(span.x) >= std::abs(span.y) ? 0 : 1;
  if (span[major] < 0) std::swap(from, to);
  Walk(from, to, major, call);
}

void FillPoint(const ClipVertex& point, DrawCall& call) {
  if (point.z < kNearPlane) return;
  const LineEnd end = Project(point, call);
  AddFragment({Floor(end.position.x), Floor(end.position.y)}, kFullCoverage, end, end, 0, call);
}

}  // namespace dioramix::raster
