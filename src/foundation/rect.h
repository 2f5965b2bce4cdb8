#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "foundation/numeric.h"
#include "foundation/point.h"

namespace dioramix {

/// A rectangle of pixels; the value of a `4int` property. `right` and `bottom` are exclusive.
/// Sizes and moves saturate, so any four numbers are safe.
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  static constexpr Rect FromSize(int32_t width, int32_t height) { return {0, 0, width, height}; }
  /// From two opposite corners in any order.
  static constexpr Rect FromPoints(Point a, Point b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }

  constexpr int32_t Width() const { return Saturate(int64_t{right} - left); }
  constexpr int32_t Height() const { return Saturate(int64_t{bottom} - top); }
  constexpr Point TopLeft() const { return {left, top}; }
  constexpr Point BottomRight() const { return {right, bottom}; }
  constexpr bool IsEmpty() const { return left >= right || top >= bottom; }

  constexpr bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  constexpr bool Contains(const Rect& other) const { return Intersection(other) == other; }
  /// Rectangles that only touch do not overlap.
  constexpr bool Overlaps(const Rect& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }

  /// The common part, which `IsEmpty` (and may be inside out) when there is none.
  [[nodiscard]] constexpr Rect Intersection(const Rect& other) const {
    return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
            std::min(bottom, other.bottom)};
  }
  [[nodiscard]] constexpr Rect Translated(int32_t dx, int32_t dy) const { return Moved(dx, dy, dx, dy); }
  /// With every edge moved outwards.
  [[nodiscard]] constexpr Rect Inflated(int32_t dx, int32_t dy) const {
    return Moved(-int64_t{dx}, -int64_t{dy}, dx, dy);
  }
  /// With each amount added to its edge.
  [[nodiscard]] constexpr Rect Moved(int64_t dLeft, int64_t dTop, int64_t dRight, int64_t dBottom) const {
    return {Saturate(left + dLeft), Saturate(top + dTop), Saturate(right + dRight), Saturate(bottom + dBottom)};
  }

  /// Clips this rectangle to `other`; false when nothing is left.
  constexpr bool Intersect(const Rect& other) {
    *this = Intersection(other);
    return !IsEmpty();
  }
  /// Grows this rectangle to enclose `other`. Empty rectangles count like any other.
  constexpr void Union(const Rect& other) {
    *this = {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
             std::max(bottom, other.bottom)};
  }
  constexpr void MoveToOrigin() { *this = FromSize(Width(), Height()); }

  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

/// The value of a `rect` property.
struct FloatRect {
  float left = 0;
  float top = 0;
  float right = 0;
  float bottom = 0;

  constexpr float Width() const { return right - left; }
  constexpr float Height() const { return bottom - top; }

  friend constexpr bool operator==(const FloatRect&, const FloatRect&) = default;
};

/// Up to four rectangles, for a range-based `for`.
struct RectPieces {
  std::array<Rect, 4> pieces;
  int32_t count = 0;

  const Rect* begin() const { return pieces.data(); }
  const Rect* end() const { return pieces.data() + count; }
};

/// What is left of `a` without `b`: the strips to the left, to the right, above and below, those that are not empty.
/// When the two do not overlap, `a` itself.
RectPieces RectSubtract(const Rect& a, const Rect& b);

/// Clips the two rectangles of a (scaled) copy, each to its bounds, so that what is cut from one is cut from the other
/// in proportion. False when nothing is left to copy.
bool ClipBlitRects(const Rect& boundsA, const Rect& boundsB, Rect& rectA, Rect& rectB);

}  // namespace dioramix
