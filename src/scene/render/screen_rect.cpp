#include "scene/render/screen_rect.h"

#include <cmath>

#include "foundation/numeric.h"

namespace dioramix {
namespace {

constexpr int32_t kEdgeEffectInset = 12;

int32_t RoundToEven(double value) { return Truncate(std::nearbyint(value)); }

/// A span too long for the limits gets both corrections and overshoots the low one. Stored scenes rely on it.
int32_t ShiftIntoLimits(int64_t low, int64_t high, int64_t lowLimit, int64_t highLimit) {
  int64_t shift = high > highLimit ? highLimit - high : 0;
  if (low + shift < lowLimit) shift += lowLimit - low;
  return Saturate(shift);
}

}  // namespace

Rect ScreenBoxToRect(const Box3& box) {
  return {RoundToEven(box.min.x - 0.5), RoundToEven(box.min.y - 0.5), RoundToEven(box.max.x + 0.5),
          RoundToEven(box.max.y + 0.5)};
}

Point ClampRectIntoView(Rect view, bool inset, Rect& rect) {
  if (inset) view = view.Inflated(-kEdgeEffectInset, -kEdgeEffectInset);
  const Point shift{ShiftIntoLimits(rect.left, rect.right, view.left, view.right),
                    ShiftIntoLimits(rect.top, rect.bottom, view.top, view.bottom)};
  rect = rect.Translated(shift.x, shift.y);
  return shift;
}

}  // namespace dioramix
