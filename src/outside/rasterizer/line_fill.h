#pragma once

#include <algorithm>

#include "outside/rasterizer/clipping.h"
#include "outside/rasterizer/draw_call.h"
#include "outside/rasterizer/row_strips.h"

namespace dioramix::raster {

/// Adds the fragments of a line one pixel wide between two points of q space, which need not be clipped. It covers the
/// pixel centres from its lower end up to, but not including, its higher one, so that joined lines do not overlap.
/// The ends are left as clipping makes them.
void FillLine(ClipVertex& a, ClipVertex& b, DrawCall& call);

/// An end of a line that needs no clipping.
struct ScreenEnd {
  Point3 screen;  ///< What `ClipVertex::ToScreen` gives.
  Point3 normal;
  Point3 texCoord;

  static ScreenEnd Of(const ClipVertex& vertex, const Projection& projection) {
    return {vertex.ToScreen(projection), vertex.normal, vertex.texCoord};
  }
};

/// The same for ends that need no clipping.
void FillLineWithin(const ScreenEnd& a, const ScreenEnd& b, DrawCall& call);

/// The pixels of a line lie within this many rows of those that it crosses: half a row to the pixel centres, a row for
/// the second pixel of each step of a smooth line, and the rest for rounding.
inline constexpr float kLineRowReach = 2;

/// The strips of `clip` that may hold pixels of a line between the heights `y0` and `y1`.
inline StripRange StripsOfLine(const Rect& clip, float y0, float y1) {
  const float low = std::min(y0, y1), high = std::max(y0, y1);
  return {RowStrips::At(clip, low - kLineRowReach), RowStrips::At(clip, high + kLineRowReach)};
}

/// Adds the fragment that a point of q space falls in.
void FillPoint(const ClipVertex& point, DrawCall& call);

}  // namespace dioramix::raster
