/*
 * Inverts an affine map so that a destination row can be walked through the source in constant
 * integer steps. Of computes the bounds and expresses u and v as linear functions of the
 * destination pixel, in fixed point. Span evaluates them at the start of a row and trims the run
 * to the pixels whose centres lie inside the source. Both measure from the pixel nearest the
 * source's top-left corner, so the rounding of the gradients grows with the distance from there.
 */
#include "imaging/inverse_mapping.h"

#include <algorithm>
#include <cmath>

#include "foundation/numeric.h"

namespace dioramix {
namespace {

// Within these limits no row of a surface can overflow a position. Anything beyond them is far outside any source.
constexpr int64_t kMaxGradient = int64_t{1} << 40;
constexpr int64_t kMaxPosition = int64_t{1} << 61;
// A position of up to 2^61 plus 2^21 steps of up to 2^40 comes to 2^62, which still fits an
// int64_t.
constexpr int32_t kMaxSpan = 1 << 21;

int64_t ToFixed(double value, int64_t limit) {
  return std::clamp(Truncate<int64_t>(std::nearbyint(value * SourceSpan::kOne)), -limit, limit);
}

// A corner at (3.2, 5.9) counts as the whole pixel (3, 5), so the bounds may include pixels whose
// centres Span later drops.
Rect PixelAt(Point3 point) { return Rect::FromSize(1, 1).Translated(Floor(point.x), Floor(point.y)); }

}  // namespace

std::optional<InverseMapping> InverseMapping::Of(const Matrix34& matrix, int32_t sourceWidth, int32_t sourceHeight) {
  const auto width = static_cast<float>(sourceWidth);
  const auto height = static_cast<float>(sourceHeight);
  const Point3 origin = matrix.TransformPoint({0, 0, 0});
  const Point3 topRight = matrix.TransformPoint({width, 0, 0});
  const Point3 bottomLeft = matrix.TransformPoint({0, height, 0});

  InverseMapping mapping;
  mapping.bounds_ = PixelAt(origin);
  for (const Point3& corner : {origin, topRight, bottomLeft, matrix.TransformPoint({width, height, 0})}) {
    if (!std::isfinite(corner.x) || !std::isfinite(corner.y)) return std::nullopt;
    mapping.bounds_.Union(PixelAt(corner));
  }
  mapping.originX_ = Truncate(std::nearbyint(origin.x));
  mapping.originY_ = Truncate(std::nearbyint(origin.y));

  const double acrossX = double{topRight.x} - origin.x;
  const double acrossY = double{topRight.y} - origin.y;
  const double downX = double{bottomLeft.x} - origin.x;
  const double downY = double{bottomLeft.y} - origin.y;
  const double area = acrossX * downY - acrossY * downX;
  const double centerX = static_cast<double>(mapping.originX_) + 0.5 - origin.x;
  const double centerY = static_cast<double>(mapping.originY_) + 0.5 - origin.y;
  const auto coordinate = [&](int32_t size, double alongX, double alongY) {
    // This is the inverse of the 2x2 matrix of the two edges, scaled to source pixels. A
    // 100-pixel-wide source drawn upright 200 wide and 100 high has area 20000, so u moves 100 *
    // 100 / 20000 = 0.5 per column.
    const double perColumn = area == 0.0 ? 0.0 : size * alongX / area;
    const double perRow = area == 0.0 ? 0.0 : size * alongY / area;
    return Coordinate{ToFixed(perColumn * centerX + perRow * centerY, kMaxPosition), ToFixed(perColumn, kMaxGradient),
                      ToFixed(perRow, kMaxGradient), size * SourceSpan::kOne};
  };
  mapping.u_ = coordinate(sourceWidth, downY, -downX);
  mapping.v_ = coordinate(sourceHeight, -acrossY, acrossX);
  return mapping;
}

int64_t InverseMapping::Coordinate::At(int64_t column, int64_t row) const {
  // A gradient of 2^40 times a large column number can exceed 64 bits, so the sum is formed in 128
  // bits and clamped before narrowing.
  const __int128 value = atOrigin + __int128{column} * perColumn + __int128{row} * perRow;
  return static_cast<int64_t>(value < -kMaxPosition ? -kMaxPosition : value > kMaxPosition ? kMaxPosition : value);
}

SourceSpan InverseMapping::Span(int32_t y, int32_t left, int32_t right) const {
  SourceSpan span{.left = left,
                  .count = std::min(right - left, kMaxSpan),
                  .u = u_.At(left - originX_, y - originY_),
                  .v = v_.At(left - originX_, y - originY_),
                  .du = u_.perColumn,
                  .dv = v_.perColumn};
  // Both coordinates are linear in i, so the pixels inside form a single run and trimming the two
  // ends finds it. The lambda captures the span by reference and thus follows each Skip.
  const auto inside = [&](int32_t i) { return u_.Inside(span.u + i * span.du) && v_.Inside(span.v + i * span.dv); };
  while (span.count > 0 && !inside(span.count - 1)) --span.count;
  while (span.count > 0 && !inside(0)) span.Skip(1);
  return span;
}

}  // namespace dioramix
