#pragma once

#include <algorithm>
#include <cstdint>

#include "foundation/rect.h"

namespace dioramix {

/// Where the destination's columns (or rows) fall in the source of a stretched copy, in 16.16 fixed point.
class AxisMap {
 public:
  static constexpr int kFractionBits = 16;
  static constexpr int64_t kOne = int64_t{1} << kFractionBits;

  /// Neither rectangle may be empty.
  static AxisMap Columns(const Rect& dst, const Rect& src) { return {dst.left, dst.right, src.left, src.right}; }
  static AxisMap Rows(const Rect& dst, const Rect& src) { return {dst.top, dst.bottom, src.top, src.bottom}; }

  int64_t Step() const { return step_; }
  int64_t Position(int32_t dst) const { return srcStart_ + (dst - dstStart_) * step_; }

  /// The source pixel at `dst`, held inside a source of `size` pixels.
  int32_t Pixel(int32_t dst, int32_t size) const {
    return static_cast<int32_t>(std::clamp<int64_t>(Position(dst) >> kFractionBits, 0, size - 1));
  }

 private:
  AxisMap(int64_t dstBegin, int64_t dstEnd, int64_t srcBegin, int64_t srcEnd)
      : dstStart_(dstBegin), srcStart_(srcBegin * kOne), step_((srcEnd - srcBegin) * kOne / (dstEnd - dstBegin)) {}

  int64_t dstStart_;
  int64_t srcStart_;
  int64_t step_;
};

}  // namespace dioramix
