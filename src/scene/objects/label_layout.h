#pragma once

#include <cstdint>
#include <optional>

#include "foundation/matrix34.h"
#include "foundation/point.h"
#include "foundation/rect.h"

namespace dioramix {

/// The corner of a rectangle that a pin is measured from. Any other value counts as `TopLeft`.
enum class PinCorner : int32_t { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

/// A point of a rectangle: x to the right and y down from one of its corners.
struct LabelPin {
  Point2 position;
  PinCorner corner = PinCorner::TopLeft;
  bool relative = false;  ///< `position` is in widths and heights of the rectangle, not in pixels.
};

/// Where a 2D layer belongs.
struct LabelPlacement {
  Point3 center;      ///< Object space. The label floats `radius` above it.
  float radius = 6;   ///< Object units.
  Point3 trackPoint;  ///< Object space: where the leader line starts.
  Point2 anchor;      ///< Where the line ends, in widths and heights of the label from its middle.
  /// A pinned layer has the source pin, in its picture, laid on the destination pin, in the view.
  LabelPin sourcePin;
  LabelPin destinationPin;
};

/// The two ends of the leader line: x and y in view pixels, z the reciprocal of the depth.
struct LabelAnchors {
  Point3 trackPoint;
  Point3 labelPoint;
};

/// `scale` and `offset` are the camera's projection. Nothing when either point is behind the viewer or too near.
std::optional<LabelAnchors> ProjectLabel(const LabelPlacement& placement, bool pinned, const Matrix34& objectToView,
                                         Point3 scale, Point3 offset);

/// The rectangle `picture` moved to where its pins put it in `view`. Without a picture, a small square.
Rect PinLabel(const LabelPlacement& placement, const std::optional<Rect>& picture, const Rect& view);

/// A rectangle of the size of `picture` around the projected label point. Without a picture, a small strip.
Rect CenterLabel(Point3 labelPoint, const std::optional<Rect>& picture);

}  // namespace dioramix
