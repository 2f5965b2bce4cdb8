#pragma once

#include "foundation/point.h"

namespace dioramix {

/// An axis-aligned box. A new box is the single point at the origin.
struct Box3 {
  Point3 min;
  Point3 max;

  static constexpr Box3 Around(Point3 point) { return {point, point}; }

  constexpr Point3 Center() const { return (min + max) * 0.5f; }
  constexpr Point3 Size() const { return max - min; }

  /// Corner 0 to 7: bits 0, 1 and 2 of `index` choose the maximum in x, y and z.
  constexpr Point3 Corner(int index) const {
    return {index & 1 ? max.x : min.x, index & 2 ? max.y : min.y, index & 4 ? max.z : min.z};
  }

  /// Grows the box to enclose `other`.
  constexpr void Union(const Box3& other) { *this = {Min(min, other.min), Max(max, other.max)}; }
  constexpr void Include(Point3 point) { Union(Around(point)); }

  friend constexpr bool operator==(const Box3&, const Box3&) = default;
};

}  // namespace dioramix
