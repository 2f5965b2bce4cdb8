/*
 * Copies pixels between surfaces, converting between depths where it must. `PixelCanvas::Blit`
 * clips, then sends pairs of 32-bit surfaces to the blending and scaling code and other pairs to
 * conversions that need equal sizes. `TileSurface` repeats a source with one `Blit` for each tile.
 * A true result can also mean that there was nothing to draw.
 */
#include <cstring>

#include "imaging/blit32.h"
#include "imaging/pixel_canvas.h"

namespace dioramix {
namespace {

uint32_t LoadPixel(const uint8_t* bytes) { return *reinterpret_cast<const uint32_t*>(bytes); }
void StorePixel(uint8_t* bytes, uint32_t pixel) { *reinterpret_cast<uint32_t*>(bytes) = pixel; }

/// Calls `convert(destination bytes, source bytes)` for each pixel; false unless the sizes agree.
template <class Convert>
bool ConvertPixels(const SurfaceDesc& dst, const SurfaceDesc& src, Convert convert) {
  if (!dst.SameSize(src)) return false;
  // The steps follow `depth`, not `bitsPerPixel`, because 8-bit pixels may sit in wider cells.
  const ptrdiff_t dstStep = dst.depth / 8;
  const ptrdiff_t srcStep = src.depth / 8;
  const ptrdiff_t width = dst.width;
  for (int32_t y = 0; y < dst.height; ++y) {
    uint8_t* out = dst.Row(y);
    const uint8_t* in = src.Row(y);
    for (ptrdiff_t x = 0; x < width; ++x) convert(out + x * dstStep, in + x * srcStep);
  }
  return true;
}

bool CopyPixels(const SurfaceDesc& dst, const SurfaceDesc& src) {
  if (!dst.SameSize(src)) return false;
  // With 8-bit pixels in wider cells, only the first byte of each cell is written and the rest
  // keep their values.
  if (dst.bitsPerPixel == 8 && (dst.depth != 8 || src.depth != 8)) {
    return ConvertPixels(dst, src, [](uint8_t* out, const uint8_t* in) { *out = *in; });
  }
  // Goes row by row, since the two pitches may differ; `memmove` lets a row overlap its source.
  for (int32_t y = 0; y < dst.height; ++y) std::memmove(dst.Row(y), src.Row(y), dst.RowBytes());
  return true;
}

// Packs a pair of depths into one case label: 24 to 32 is 2432.
constexpr int32_t Depths(int32_t src, int32_t dst) { return src * 100 + dst; }

/// Between the clipped views; `plain` says that the canvas asks for nothing but a copy.
bool CopyAcrossDepths(const SurfaceDesc& dst, const SurfaceDesc& src, bool plain) {
  switch (Depths(src.bitsPerPixel, dst.bitsPerPixel)) {
    case Depths(8, 8): return CopyPixels(dst, src);
    case Depths(16, 16):
      CopyPixels(dst, src);
      return true;  // Even when the sizes differ and nothing is drawn; callers rely on it.
    // This copy cannot blend, so it refuses a canvas that asks for more than a copy.
    case Depths(24, 24): return plain && CopyPixels(dst, src);
    case Depths(8, 32):
      return dst.depth == 32 && ConvertPixels(dst, src, [](uint8_t* out, const uint8_t* gray) {
               StorePixel(out, KeepDestAlphaOp(PackRgb(*gray, *gray, *gray), LoadPixel(out)));
             });
    case Depths(24, 32):
      return ConvertPixels(dst, src,
                           [](uint8_t* out, const uint8_t* in) { StorePixel(out, PackRgb(in[0], in[1], in[2])); });
    case Depths(32, 24):
      return ConvertPixels(dst, src, [](uint8_t* out, const uint8_t* in) {
        const uint32_t pixel = LoadPixel(in);
        out[0] = static_cast<uint8_t>(RedOf(pixel));
        out[1] = static_cast<uint8_t>(GreenOf(pixel));
        out[2] = static_cast<uint8_t>(BlueOf(pixel));
      });
    default: return false;
  }
}

}  // namespace

bool PixelCanvas::Blit(const SurfaceDesc& dst, const OptionalRect& dstRect, const SurfaceDesc& src,
                       const OptionalRect& srcRect, bool smooth, bool useSrcAlpha) const {
  if (!dst.valid || !src.valid) return false;
  const Rect wholeTo = dstRect.value_or(dst.GetBounds());
  const Rect wholeFrom = srcRect.value_or(src.GetBounds());
  const Rect bounds = dst.GetBounds().Intersection(clipRect);
  const uint32_t opacity = OpacityFromTransparency(transparency);
  Rect to = wholeTo;
  Rect from = wholeFrom;
  // Clipping adjusts `from` along with `to`. Nothing left to draw, or full transparency, counts as
  // success.
  if (bounds.IsEmpty() || opacity == 0 || !ClipBlitRects(src.GetBounds(), bounds, from, to)) return true;
  if (to.IsEmpty() || from.IsEmpty()) return true;

  if (src.bitsPerPixel == 32 && dst.bitsPerPixel == 8)
    return ConvertToGrey8(dst.SubRect(wholeTo), src.SubRect(wholeFrom));
  if (src.bitsPerPixel != 32 || dst.bitsPerPixel != 32) {
    return CopyAcrossDepths(dst.SubRect(to), src.SubRect(from), opacity == kFullWeight && !pixelOp && !useSrcAlpha);
  }

  // Scaled blits also get the unclipped rectangles, which fix the step and the starting point: 100
  // source columns drawn over 200 and clipped to start at 50 still begin at source column 25.
  if (to.Width() == from.Width() && to.Height() == from.Height()) {
    BlitSameSize32({dst, src, to, to, from, opacity, useSrcAlpha, pixelOp});
  } else {
    (smooth ? BlitScaledSmooth32 : BlitScaled32)({dst, src, to, wholeTo, wholeFrom, opacity, useSrcAlpha, pixelOp});
  }
  return true;
}

bool ConvertToGrey8(const SurfaceDesc& dst, const SurfaceDesc& src) {
  if (dst.bitsPerPixel != 8 || src.bitsPerPixel != 32) return false;
  return ConvertPixels(dst, src, [](uint8_t* out, const uint8_t* in) {
    // Red counts twice: white gives (510 + 1 + 255 + 255) / 4 = 255, pure red 510 / 4 = 127 and
    // pure green (1 + 255) / 4 = 64.
    const uint32_t pixel = LoadPixel(in);
    // Green's top bit rounds twice the red up.
    *out = static_cast<uint8_t>((2 * RedOf(pixel) + (GreenOf(pixel) >> 7) + GreenOf(pixel) + BlueOf(pixel)) / 4);
  });
}

void TileSurface(const SurfaceDesc& dst, const SurfaceDesc& src, bool useSrcAlpha) {
  // A source without width or height would leave a loop's step at zero, and it would not end.
  if (!src.HasPixels()) return;
  const PixelCanvas canvas;
  // The counters are 64-bit so that the last step past the edge cannot overflow.
  for (int64_t y = 0; y < dst.height; y += src.height) {
    for (int64_t x = 0; x < dst.width; x += src.width) {
      // Taking the source rectangle from the tile's own bounds keeps the scale at one, so a tile
      // cut short shows part of the source instead of a squeezed whole.
      const SurfaceDesc tile = dst.SubRect(src.GetBounds().Moved(x, y, x, y));
      canvas.Blit(tile, {}, src, tile.GetBounds(), false, useSrcAlpha);
    }
  }
}

}  // namespace dioramix
