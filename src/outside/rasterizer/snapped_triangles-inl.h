// Triangles on the sub-pixel grid, one in each lane.

#if defined(DIORAMIX_RASTER_SNAPPED_TRIANGLES_INL_H) == defined(HWY_TARGET_TOGGLE)
#ifdef DIORAMIX_RASTER_SNAPPED_TRIANGLES_INL_H
#undef DIORAMIX_RASTER_SNAPPED_TRIANGLES_INL_H
#else
#define DIORAMIX_RASTER_SNAPPED_TRIANGLES_INL_H
#endif

#include "foundation/rect.h"
#include "outside/rasterizer/simd-inl.h"

HWY_BEFORE_NAMESPACE();
namespace dioramix::raster::HWY_NAMESPACE {

/// Coverage is decided in whole numbers, which is what makes meshes watertight. The centre of the pixel (x, y) lies at
/// (x, y) times `kSubpixels`.
inline constexpr int kSubpixelBits = 8;
inline constexpr int32_t kSubpixels = 1 << kSubpixelBits;

/// A `Rect` in each lane.
struct RectLanes {
  Ints left, top, right, bottom;
};

/// A product that may overflow.
HWY_INLINE Ints WrappingCross(Ints ax, Ints ay, Ints bx, Ints by) {
  return AsInts(AsWords(ax) * AsWords(by) - AsWords(ay) * AsWords(bx));
}

struct SnappedTriangles {
  Ints x[3], y[3];

  /// From pixel positions inside the guard band.
  static HWY_INLINE SnappedTriangles From(const Points& a, const Points& b, const Points& c) {
    return {{Snap(a.x), Snap(b.x), Snap(c.x)}, {Snap(a.y), Snap(b.y), Snap(c.y)}};
  }

  static HWY_INLINE Ints Snap(Floats position) {
    return ToInts(hn::Floor(position * Splat(float{kSubpixels}) + Splat(0.5f))) - Splat(kSubpixels / 2);
  }

  /// Twice the area in square sub-pixels, positive for clockwise corners. The sign is exact.
  HWY_INLINE Floats Area() const {
    const Ints ax = x[1] - x[0], ay = y[1] - y[0], bx = x[2] - x[0], by = y[2] - y[0];
    const Floats rough = ToFloats(ax) * ToFloats(by) - ToFloats(ay) * ToFloats(bx);
    // Where rounding could matter the area fits an integer, even if the two products do not.
    return hn::IfThenElse(hn::Abs(rough) < Splat(float{1 << 30}), ToFloats(WrappingCross(ax, ay, bx, by)), rough);
  }

  /// In sub-pixels.
  HWY_INLINE RectLanes Extent() const {
    return {hn::Min(hn::Min(x[0], x[1]), x[2]), hn::Min(hn::Min(y[0], y[1]), y[2]), hn::Max(hn::Max(x[0], x[1]), x[2]),
            hn::Max(hn::Max(y[0], y[1]), y[2])};
  }

  /// The pixels of `clip` whose centres may be covered.
  HWY_INLINE RectLanes PixelBounds(const Rect& clip) const {
    const RectLanes extent = Extent();
    return {hn::Max(NextCenter(extent.left), Splat(clip.left)), hn::Max(NextCenter(extent.top), Splat(clip.top)),
            hn::Min(NextCenter(extent.right), Splat(clip.right)),
            hn::Min(NextCenter(extent.bottom), Splat(clip.bottom))};
  }

  static HWY_INLINE Ints NextCenter(Ints subpixel) {
    return hn::ShiftRight<kSubpixelBits>(subpixel + Splat(kSubpixels - 1));
  }
};

}  // namespace dioramix::raster::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif
