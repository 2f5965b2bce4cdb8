#pragma once

#include "foundation/box3.h"
#include "foundation/point.h"
#include "foundation/rect.h"

namespace dioramix {

/// Larger than any view: "everything", in view pixels.
inline constexpr Rect kWholePlane{-64000, -64000, 64000, 64000};

/// The pixels that a projected box may touch: half a pixel more on every side, rounded to the nearest, ties to even.
Rect ScreenBoxToRect(const Box3& box);

/// `rect` and the pixel around it, into which smoothed edges bleed.
constexpr Rect WithFringe(const Rect& rect) { return rect.Inflated(1, 1); }

/// Moves `rect` inside `view`, or with `inset` clear of the band that an edge effect darkens, and answers the shift.
Point ClampRectIntoView(Rect view, bool inset, Rect& rect);

}  // namespace dioramix
