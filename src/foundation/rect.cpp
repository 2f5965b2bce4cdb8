#include "foundation/rect.h"

namespace dioramix {
namespace {

/// One axis of the ratio between two rectangles' sizes.
struct Ratio {
  int32_t to;
  int32_t from;

  /// How far the other rectangle's edge moves when this one's goes from `edge` to `newEdge`.
  int64_t Follow(int64_t edge, int64_t newEdge) const { return from == 0 ? 0 : (newEdge - edge) * to / from; }
  Ratio Inverse() const { return {from, to}; }
};

/// Clips `leader` to `bounds` and moves the edges of `follower` in proportion. False when nothing is left of `leader`.
bool ClipTogether(const Rect& bounds, Rect& leader, Rect& follower, Ratio x, Ratio y) {
  const Rect clipped = leader.Intersection(bounds);
  if (clipped.IsEmpty()) return false;
  follower = follower.Moved(x.Follow(leader.left, clipped.left), y.Follow(leader.top, clipped.top),
                            x.Follow(leader.right, clipped.right), y.Follow(leader.bottom, clipped.bottom));
  leader = clipped;
  return true;
}

}  // namespace

RectPieces RectSubtract(const Rect& a, const Rect& b) {
  if (!a.Overlaps(b)) return {{a}, 1};
  const Rect hole = a.Intersection(b);
  RectPieces result;
  for (const Rect& strip :
       {Rect{a.left, a.top, hole.left, a.bottom}, Rect{hole.right, a.top, a.right, a.bottom},
        Rect{hole.left, a.top, hole.right, hole.top}, Rect{hole.left, hole.bottom, hole.right, a.bottom}}) {
    if (!strip.IsEmpty()) result.pieces[result.count++] = strip;
  }
  return result;
}

bool ClipBlitRects(const Rect& boundsA, const Rect& boundsB, Rect& rectA, Rect& rectB) {
  const Ratio x = {rectB.Width(), rectA.Width()};
  const Ratio y = {rectB.Height(), rectA.Height()};
  return ClipTogether(boundsA, rectA, rectB, x, y) && ClipTogether(boundsB, rectB, rectA, x.Inverse(), y.Inverse()) &&
         rectA.Overlaps(boundsA);
}

}  // namespace dioramix
