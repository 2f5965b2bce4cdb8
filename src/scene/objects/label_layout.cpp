/*
 * Works out where the 2D label of a 3D object goes in a view. A free label goes through
 * ProjectLabel, which gives the screen ends of its leader line or nothing, and CenterLabel puts
 * the picture's rectangle around the label end. A pinned label gets its rectangle from PinLabel
 * instead, by laying a point of the picture on a point of the view. The functions keep no state
 * between calls.
 */
#include "scene/objects/label_layout.h"

#include "foundation/numeric.h"

namespace dioramix {
namespace {

constexpr float kNearestDepth = 0.01f;
constexpr Rect kPinnedPlaceholder = Rect::FromSize(5, 5);
constexpr Point2 kFloatingPlaceholderReach = {30, 5};

Point3 ToScreen(Point3 point, Point3 offset) {
  return Point3{point.x / point.z, point.y / point.z, 1 / point.z} + offset;
}

Point2 LocatePin(const LabelPin& pin, const Rect& area) {
  Point2 point = pin.position;
  if (pin.relative) point = {point.x * static_cast<float>(area.Width()), point.y * static_cast<float>(area.Height())};
  // A pin on a right or bottom corner is counted from that edge, so an offset that moves it inward
  // is negative.
  if (pin.corner == PinCorner::TopRight || pin.corner == PinCorner::BottomRight)
    point.x += static_cast<float>(area.right);
  if (pin.corner == PinCorner::BottomLeft || pin.corner == PinCorner::BottomRight)
    point.y += static_cast<float>(area.bottom);
  return point;
}

/// Where a span of `length` starts when it is centred between `low` and `high`, rounding down.
int32_t CenteredStart(int64_t length, int64_t low, int64_t high) {
  return Saturate((-length >> 1) + ((low + high) >> 1));
}

}  // namespace

std::optional<LabelAnchors> ProjectLabel(const LabelPlacement& placement, bool pinned, const Matrix34& objectToView,
                                         Point3 scale, Point3 offset) {
  const float facing = Normalized(objectToView.Row(2)).z;
  const Point3 lifted = placement.center + Point3{0, placement.radius, facing * placement.radius};
  const Point3 label = Scaled(objectToView.TransformPoint(lifted), scale);
  // A pinned layer's line starts at its pin plus the view's centre. Stored scenes rely on it.
  const Point2 pin = placement.destinationPin.position;
  const Point3 track =
      pinned ? Point3{pin.x, pin.y, 1} : Scaled(objectToView.TransformPoint(placement.trackPoint), scale);

  // Written as a negated >= so that a NaN depth also yields nothing, and so that ToScreen never
  // divides by zero.
  if (!(label.z >= kNearestDepth && track.z >= kNearestDepth)) return std::nullopt;
  return LabelAnchors{ToScreen(track, offset), ToScreen(label, offset)};
}

Rect PinLabel(const LabelPlacement& placement, const std::optional<Rect>& picture, const Rect& view) {
  const Rect rect = picture.value_or(kPinnedPlaceholder);
  const Point2 source = LocatePin(placement.sourcePin, rect);
  const Point2 destination = LocatePin(placement.destinationPin, view);
  return rect.Translated(Truncate(-source.x), Truncate(-source.y))
      .Translated(Truncate(destination.x), Truncate(destination.y))
      .Translated(view.left, view.top);
}

Rect CenterLabel(Point3 labelPoint, const std::optional<Rect>& picture) {
  const Point2 low = Point2{labelPoint.x, labelPoint.y} - kFloatingPlaceholderReach;
  const Point2 high = Point2{labelPoint.x, labelPoint.y} + kFloatingPlaceholderReach;
  const Rect strip = {Truncate(low.x), Truncate(low.y), Truncate(high.x), Truncate(high.y)};
  if (!picture) return strip;

  const int32_t width = picture->Width();
  const int32_t height = picture->Height();
  // A label point of (100, 50) gives the strip 70..130 by 45..55; a picture of 41 by 20 then
  // starts at -21 + 100 = 79 and -10 + 50 = 40.
  return Rect::FromSize(width, height)
      .Translated(CenteredStart(width, strip.left, strip.right), CenteredStart(height, strip.top, strip.bottom));
}

}  // namespace dioramix
