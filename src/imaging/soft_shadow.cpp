/*
 * Draws soft inner shadows by cutting a small blurred kernel into nine pieces and stretching the
 * outer eight along the edges of a rectangle, and makes blurred masks from pictures. `SetRadius`
 * builds one kernel for plain and one for masked drawing, and each draw method passes its own to
 * `DrawShadow`, which sets up the transformer for the pieces. Cuts and kernels are multiples of
 * the radius, so `radius_` has to match the kernels it is used with. `MakeShadowMask` works
 * without the kernels.
 */
#include "imaging/soft_shadow.h"

#include <algorithm>
#include <array>

#include "foundation/numeric.h"
#include "imaging/for_each_pixel.h"
#include "imaging/image_transformer.h"

namespace dioramix {
namespace {

// In radii.
constexpr int32_t kKernelSide = 8;
constexpr int32_t kCornerSide = 3;
constexpr float kShapeBorder = 1.2f;
constexpr int32_t kMaskMargin = 2;

constexpr bool IsUsable(int32_t radius) { return radius > 0 && radius <= kLargestShadowRadius; }

// Squares the value as a fraction of 256, which thins the middle tones: 128 becomes 64.
constexpr uint8_t Lighten(int32_t value) { return static_cast<uint8_t>(value * value >> 8); }
// The same curve applied to the complement, which thickens the middle tones: 128 becomes 255 - 63
// = 192.
constexpr uint8_t Darken(int32_t value) { return static_cast<uint8_t>(255 - Lighten(255 - value)); }

/// Where the kernel and the shadow are cut along one axis: a corner, the stretched middle, a corner.
struct Cuts {
  std::array<int32_t, 4> kernel;
  std::array<int32_t, 4> shadow;
};

/// On a shadow too small for two whole corners, they meet half-way instead of darkening each other.
Cuts CutAxis(int32_t radius, int32_t begin, int32_t end) {
  // Widened first, because the difference of two 32-bit ends can overflow.
  const int32_t length = Saturate(int64_t{end} - begin);
  const int32_t first = std::min(kCornerSide * radius, length / 2);
  // Radius 10 on a length of 100 cuts the kernel at 0, 30, 50, 80 and the shadow at 0, 30, 70,
  // 100. A length of 41 gives corners of 20 and 21 and an empty middle.
  const int32_t last = std::min(kCornerSide * radius, length - first);
  const int32_t side = kKernelSide * radius;
  return {{0, first, side - last, side}, {begin, begin + first, end - last, end}};
}

void ComposeRectShadow(int32_t radius, const SurfaceDesc& dst, const SurfaceDesc& kernel,
                       const ImageTransformer& transformer, const Rect& rect) {
  if (rect.IsEmpty()) return;
  const Cuts x = CutAxis(radius, rect.left, rect.right);
  const Cuts y = CutAxis(radius, rect.top, rect.bottom);
  for (size_t row = 0; row < 3; ++row) {
    for (size_t column = 0; column < 3; ++column) {
      const Rect piece{x.kernel[column], y.kernel[row], x.kernel[column + 1], y.kernel[row + 1]};
      const Rect target{x.shadow[column], y.shadow[row], x.shadow[column + 1], y.shadow[row + 1]};
      const bool center = row == 1 && column == 1;
      // Corners have the same size in kernel and shadow, so the stretching falls on the edge
      // pieces, each along one axis. A short shadow leaves the middle targets empty.
      if (!center && !target.IsEmpty()) transformer.DrawStretched(dst, kernel.SubRect(piece), target);
    }
  }
}

bool DrawShadow(int32_t radius, const SurfaceDesc& dst, const DibBitmap* kernel, const SurfaceDesc* mask,
                const OptionalRect& rect, const OptionalRect& clip) {
  if (!kernel || !dst.valid) return false;
  ImageTransformer transformer;
  transformer.clipRect = clip.value_or(kNoClip);
  transformer.SetMask(mask);
  ComposeRectShadow(radius, dst, kernel->Surface(), transformer, rect.value_or(dst.GetBounds()));
  return true;
}

}  // namespace

bool ShadowRenderer::SetRadius(int32_t radius) {
  // A kernel that could not be built stays null, so a repeated call with the same radius tries
  // again. An unusable radius also discards the earlier kernels.
  if (radius != radius_ || !rectKernel_ || !shapeKernel_) {
    radius_ = radius;
    rectKernel_ = MakeShadowKernel(radius, ShadowKernel::Rect);
    shapeKernel_ = MakeShadowKernel(radius, ShadowKernel::Shape);
  }
  return rectKernel_ && shapeKernel_;
}

bool ShadowRenderer::DrawRectShadow(const SurfaceDesc& dst, const OptionalRect& rect, const OptionalRect& clip) const {
  return DrawShadow(radius_, dst, rectKernel_.get(), nullptr, rect, clip);
}

bool ShadowRenderer::DrawMaskedShadow(const SurfaceDesc& dst, const SurfaceDesc& mask, const OptionalRect& rect,
                                      const OptionalRect& clip) const {
  return mask.SameSize(dst) && DrawShadow(radius_, dst, shapeKernel_.get(), &mask, rect, clip);
}

std::unique_ptr<DibBitmap> MakeShadowKernel(int32_t radius, ShadowKernel variant) {
  if (!IsUsable(radius)) return nullptr;
  std::unique_ptr<DibBitmap> bitmap = DibBitmap::Make(kKernelSide * radius, kKernelSide * radius, 8, false);
  if (!bitmap) return nullptr;

  const SurfaceDesc& kernel = bitmap->Surface();
  const int32_t border = variant == ShadowKernel::Rect ? radius : Truncate(static_cast<float>(radius) * kShapeBorder);
  const PixelCanvas canvas;
  canvas.FillRect(kernel, {}, 255);
  // Clearing the inside leaves a frame of 255: at radius 10 the square is 80 wide and the frame
  // 10, or 12 for `Shape`. The tone curve has to follow the blur, as it hardly changes 0 and 255.
  canvas.FillRect(kernel, kernel.GetBounds().Inflated(-border, -border), 0);
  if (!canvas.Blur8(kernel, {}, static_cast<float>(radius))) return nullptr;
  const auto shape = variant == ShadowKernel::Rect ? Lighten : Darken;
  ForEachPixel<uint8_t>(kernel, [shape](uint8_t& value) { value = shape(value); });
  return bitmap;
}

std::unique_ptr<DibBitmap> MakeShadowMask(const SurfaceDesc& src, const OptionalRect& rect, int32_t radius) {
  if (!IsUsable(radius) || !src.valid || (src.bitsPerPixel != 32 && src.bitsPerPixel != 8)) return nullptr;
  const Rect picture = rect.value_or(src.GetBounds());
  const int32_t margin = kMaskMargin * radius;
  const Rect whole = Rect::FromSize(picture.Width(), picture.Height()).Inflated(margin, margin);
  std::unique_ptr<DibBitmap> bitmap = DibBitmap::Make(whole.Width(), whole.Height(), 8, src.topDown);
  if (!bitmap) return nullptr;

  const SurfaceDesc& shadow = bitmap->Surface();
  // Undoes the inflation, so the picture lands at its own size: 100 x 50 at radius 10 gives a mask
  // of 140 x 90 with the picture at 20, 20.
  const Rect place = shadow.GetBounds().Inflated(-margin, -margin);
  const PixelCanvas canvas;
  if (src.bitsPerPixel == 32) {
    canvas.AlphaToMaskScaled(shadow, place, src, picture);
  } else {
    canvas.BlendMask8(shadow, place, src, picture, 255);
  }
  if (!canvas.Blur8(shadow, {}, static_cast<float>(radius))) return nullptr;
  return bitmap;
}

}  // namespace dioramix
