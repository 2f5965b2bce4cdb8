/*
 * Checks how a projected box becomes whole pixels and how a rectangle is shifted into a view, on
 * plain values with no scene.
 */
#include "scene/render/screen_rect.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dioramix {
namespace {

TEST(ScreenRect, BoxesRoundToEvenAndSaturate) {
  EXPECT_EQ(ScreenBoxToRect({{10.5f, 20.5f, 0}, {30.5f, 40.5f, 0}}), (Rect{10, 20, 31, 41}));
  // The results fit taking half off the low corner and adding half to the high one, then rounding
  // ties to even: 11 gives 10.5 and 11.5, so 10 and 12.
  EXPECT_EQ(ScreenBoxToRect({{11, 12, 0}, {11, 12, 0}}), (Rect{10, 12, 12, 12}));
  EXPECT_EQ(ScreenBoxToRect({{-1e30f, NAN, 0}, {1e30f, 0, 0}}), (Rect{INT32_MIN, 0, INT32_MAX, 0}));
}

TEST(ScreenRect, ClampingMovesARectangleIntoTheView) {
  const struct {
    Rect rect;
    bool inset;
    Point shift;
  } cases[] = {
      {{10, 10, 30, 30}, false, {0, 0}},
      {{90, -5, 110, 15}, false, {-10, 5}},
      {{90, -5, 110, 15}, true, {-22, 17}},
      {{10, 0, 130, 10}, false, {-40, 0}},  // Too wide: shifted twice.
  };
  for (const auto& c : cases) {
    Rect rect = c.rect;
    EXPECT_EQ(ClampRectIntoView({0, 0, 100, 100}, c.inset, rect), c.shift);
    EXPECT_EQ(rect, c.rect.Translated(c.shift.x, c.shift.y));
  }
}

}  // namespace
}  // namespace dioramix
