#pragma once

#include <cstdint>
#include <memory>

#include "imaging/dib_bitmap.h"

namespace dioramix {

/// A shadow's image grows with the square of its radius; this one already takes 64 MiB.
inline constexpr int32_t kLargestShadowRadius = 256;

/// Darkens the inside of a rectangle's border, 3 x radius pixels deep, from the pieces of a small blurred kernel. The
/// middle of the rectangle is left alone.
class ShadowRenderer {
 public:
  /// Builds the kernels, unless they exist for this radius (in pixels). Drawing fails until this has succeeded.
  bool SetRadius(int32_t radius);

  bool DrawRectShadow(const SurfaceDesc& dst, const OptionalRect& rect, const OptionalRect& clip = {}) const;

  /// A heavier shadow, limited by `mask`. The mask must have the destination's size, and is ignored unless it has 8
  /// bits.
  bool DrawMaskedShadow(const SurfaceDesc& dst, const SurfaceDesc& mask, const OptionalRect& rect,
                        const OptionalRect& clip = {}) const;

 private:
  int32_t radius_ = 0;
  std::unique_ptr<DibBitmap> rectKernel_;
  std::unique_ptr<DibBitmap> shapeKernel_;
};

enum class ShadowKernel { Rect, Shape };

/// An 8-bit square of 8 x `radius` pixels, clear in the middle and dense at the border. Null for a radius that is not
/// positive or above `kLargestShadowRadius`.
std::unique_ptr<DibBitmap> MakeShadowKernel(int32_t radius, ShadowKernel variant);

/// The blurred 8-bit shadow of a picture's alpha (32 bits) or values (8 bits), with a margin of 2 x `radius` all round.
/// Null for other depths and for a radius that is not positive or above `kLargestShadowRadius`.
std::unique_ptr<DibBitmap> MakeShadowMask(const SurfaceDesc& src, const OptionalRect& rect, int32_t radius);

}  // namespace dioramix
