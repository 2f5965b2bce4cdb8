#pragma once

#include <cstdint>
#include <optional>

#include "foundation/matrix34.h"
#include "foundation/rect.h"

namespace dioramix {

/// A run of destination pixels in one row, and where their centres fall in the source.
struct SourceSpan {
  static constexpr int kFractionBits = 20;
  static constexpr int64_t kOne = int64_t{1} << kFractionBits;

  int32_t left = 0;
  int32_t count = 0;
  int64_t u = 0;  ///< Of the first pixel, in source pixels with `kFractionBits`.
  int64_t v = 0;
  int64_t du = 0;  ///< From one pixel to the next.
  int64_t dv = 0;

  /// Drops the first `pixels`.
  void Skip(int32_t pixels) {
    left += pixels;
    count -= pixels;
    u += pixels * du;
    v += pixels * dv;
  }

  /// Whether the span meets the centres of neighbouring source pixels, so that filtering could add nothing.
  bool IsOneToOne() const { return (du == kOne || du == -kOne) && dv == 0 && (u & (kOne - 1)) == kOne / 2; }
};

/// Takes destination pixels back into a source that is drawn through an affine map.
class InverseMapping {
 public:
  /// Nothing when a corner of the source lands at no finite place. A map without area sends everything to (0, 0).
  static std::optional<InverseMapping> Of(const Matrix34& matrix, int32_t sourceWidth, int32_t sourceHeight);

  /// The pixels that the source's corners enclose.
  const Rect& Bounds() const { return bounds_; }

  /// The pixels of row `y`, from `left` up to `right`, whose centres lie inside the source; there may be none.
  SourceSpan Span(int32_t y, int32_t left, int32_t right) const;

 private:
  /// One source coordinate as a linear function of the destination's, in fixed point.
  struct Coordinate {
    int64_t atOrigin = 0;
    int64_t perColumn = 0;
    int64_t perRow = 0;
    int64_t limit = 0;

    int64_t At(int64_t column, int64_t row) const;
    bool Inside(int64_t value) const { return value >= 0 && value < limit; }
  };

  Rect bounds_;
  int64_t originX_ = 0;  ///< The pixel nearest to the source's top-left corner.
  int64_t originY_ = 0;
  Coordinate u_;
  Coordinate v_;
};

}  // namespace dioramix
