/*
 * Checks the subtraction of rectangles and the clipping of a pair of them, where cutting one must
 * cut the other in proportion.
 */
#include "foundation/rect.h"

#include <gmock/gmock.h>

#include <vector>

namespace dioramix {
namespace {

std::vector<Rect> Subtract(const Rect& a, const Rect& b) {
  const RectPieces pieces = RectSubtract(a, b);
  return {pieces.begin(), pieces.end()};
}

TEST(Rect, SubtractionLeavesStrips) {
  constexpr Rect kSquare = {0, 0, 10, 10};
  // The strips left and right of the hole have the full height; those above and below it fill only
  // the gap between.
  EXPECT_THAT(Subtract(kSquare, {2, 2, 4, 4}),
              testing::ElementsAre(Rect{0, 0, 2, 10}, Rect{4, 0, 10, 10}, Rect{2, 0, 4, 2}, Rect{2, 4, 4, 10}));
  EXPECT_THAT(Subtract(kSquare, {10, 0, 20, 5}), testing::ElementsAre(kSquare));
  EXPECT_THAT(Subtract(kSquare, {-5, -5, 15, 15}), testing::IsEmpty());
}

TEST(Rect, BlitClippingKeepsProportions) {
  constexpr Rect kBoundsA = {0, 0, 100, 100};
  // In the first case a loses 10 of its 100 columns, so b loses 20 of its 200. The last multiplies
  // 64000 by 64000, which 32 bits cannot hold.
  const struct {
    Rect boundsB, a, b, clippedA, clippedB;
  } cases[] = {
      {{0, 0, 200, 100}, {-10, 0, 90, 50}, {0, 0, 200, 100}, {0, 0, 90, 50}, {20, 0, 200, 100}},
      {{0, 0, 10, 10}, {0, 0, 60, 60}, {-10, 0, 10, 20}, {30, 0, 60, 30}, {0, 0, 10, 10}},
      {{0, 0, 64000, 10}, {-64000, 0, 64000, 10}, {0, 0, 64000, 10}, {0, 0, 100, 10}, {32000, 0, 32050, 10}},
  };
  for (auto c : cases) {
    EXPECT_TRUE(ClipBlitRects(kBoundsA, c.boundsB, c.a, c.b));
    EXPECT_EQ(c.a, c.clippedA);
    EXPECT_EQ(c.b, c.clippedB);
  }

  // The rectangle only touches the edge at 100, which leaves nothing to draw.
  Rect a = {100, 0, 120, 10}, b = {0, 0, 20, 10};
  EXPECT_FALSE(ClipBlitRects(kBoundsA, kBoundsA, a, b));
  a = b = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  ClipBlitRects(kBoundsA, kBoundsA, a, b);
  EXPECT_EQ(a, kBoundsA);
}

}  // namespace
}  // namespace dioramix
