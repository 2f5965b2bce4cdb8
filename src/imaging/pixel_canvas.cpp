// Fills and masks. The blits are in blit.cpp and the blurs in smoothing_blur.cpp.

#include "imaging/pixel_canvas.h"

#include <algorithm>

#include "foundation/numeric.h"
#include "imaging/axis_map.h"
#include "imaging/for_each_pixel.h"
#include "imaging/row_kernels.h"

namespace dioramix {
namespace {

// No rectangle means the whole surface; either way the result has its own origin, so callers loop
// from 0 to its width and height.
SurfaceDesc AreaOf(const SurfaceDesc& surface, const OptionalRect& rect) {
  return surface.SubRect(rect.value_or(surface.GetBounds()));
}

constexpr uint32_t ChannelMask(bool rgb, bool alpha) { return (rgb ? kRgbMask : 0) | (alpha ? kAlphaMask : 0); }

/// Calls `action(destination pixel, source pixel)` with `srcRect` stretched over `dstRect`; both lie in their surfaces.
template <class Dst, class Src, class Action>
void ForEachPair(const SurfaceDesc& dst, const Rect& dstRect, const SurfaceDesc& src, const Rect& srcRect,
                 Action action) {
  if (dstRect.IsEmpty() || srcRect.IsEmpty()) return;
  const AxisMap columns = AxisMap::Columns(dstRect, srcRect);
  const AxisMap rows = AxisMap::Rows(dstRect, srcRect);
  for (int32_t y = dstRect.top; y < dstRect.bottom; ++y) {
    Dst* out = dst.Row<Dst>(y);
    const Src* in = src.Row<Src>(rows.Pixel(y, src.height));
    for (int32_t x = dstRect.left; x < dstRect.right; ++x) {
      // Shifting away the fraction picks one source pixel, so stretching repeats or skips pixels
      // and does not mix them.
      action(out[x], in[columns.Position(x) >> AxisMap::kFractionBits]);
    }
  }
}

template <class Pixel>
bool FillSolid(const SurfaceDesc& area, uint32_t value) {
  for (int32_t y = 0; y < area.height; ++y) std::fill_n(area.Row<Pixel>(y), area.width, static_cast<Pixel>(value));
  return true;
}

void FillChannels(const SurfaceDesc& area, uint32_t color, uint32_t channels, uint32_t weight, PixelOp op) {
  // The row kernel blends whole pixels toward one fixed colour. An operation, whose result depends
  // on the destination, or a partial channel mask needs the loop over single pixels.
  if (op || channels != ~0u) {
    ForEachPixel<uint32_t>(area, [=](uint32_t& pixel) {
      const uint32_t blended = BlendPixel(pixel, op ? op(color, pixel) : color, weight);
      // Channels that were not chosen are put back from the old pixel: with RGB alone, 0x80112233
      // keeps its alpha of 0x80 whatever the blend gives.
      pixel = (blended & channels) | (pixel & ~channels);
    });
    return;
  }
  const RowKernels& kernels = BestKernels();
  for (int32_t y = 0; y < area.height; ++y) {
    kernels.blendToColor(area.Row<uint32_t>(y), color, static_cast<size_t>(area.width), weight);
  }
}

bool FillClipped(const PixelCanvas& canvas, const SurfaceDesc& surface, OptionalRect rect, uint32_t color, bool alpha) {
  // The rectangle is passed by value, so Intersect trims this copy and the caller's stays as it
  // was.
  if (rect && !rect->Intersect(canvas.clipRect)) return true;
  return PixelCanvas::FillBlend(surface, rect, color, true, alpha, canvas.transparency, canvas.pixelOp);
}

bool CopyAlpha(const SurfaceDesc& dst, const Rect& dstRect, const SurfaceDesc& src, const Rect& srcRect, PixelOp op) {
  if (dst.bitsPerPixel != 8 || src.bitsPerPixel != 32) return false;
  ForEachPair<uint8_t, uint32_t>(dst, dstRect, src, srcRect, [op](uint8_t& out, uint32_t pixel) {
    // The 8-bit destination has no 32-bit pixel to offer, so the operation gets the source pixel
    // for both arguments, and just the alpha of its result is stored.
    out = static_cast<uint8_t>(AlphaOf(op ? op(pixel, pixel) : pixel));
  });
  return true;
}

}  // namespace

uint32_t OpacityFromTransparency(float transparency) {
  // A transparency of 0.25 becomes 64 and leaves a weight of 192. The min keeps values above 1
  // from wrapping the unsigned subtraction: 1.5 gives 384, held to 256, and so weight 0. Anything
  // below 1/256 truncates to 0 and draws fully.
  return kFullWeight - std::min(Truncate<uint32_t>(transparency * kFullWeight), kFullWeight);
}

bool PixelCanvas::FillRect(const SurfaceDesc& surface, const OptionalRect& rect, uint32_t color) const {
  return FillClipped(*this, surface, rect, color, true);
}

bool PixelCanvas::FillRectRGB(const SurfaceDesc& surface, const OptionalRect& rect, uint32_t color) const {
  return FillClipped(*this, surface, rect, color, false);
}

bool PixelCanvas::FillBlend(const SurfaceDesc& surface, const OptionalRect& rect, uint32_t color, bool rgb, bool alpha,
                            float fillTransparency, PixelOp op) {
  const SurfaceDesc area = AreaOf(surface, rect);
  const uint32_t opacity = OpacityFromTransparency(fillTransparency);
  if (!area.valid || opacity == 0 || !(rgb || alpha || op)) return false;

  const bool allChannels = rgb && alpha;
  // A solid fill stores the value without looking at channels, so it also works at 8 and 16 bits,
  // where the cast keeps the low bits: 0x12345678 fills a 16-bit surface with 0x5678. The blending
  // below needs four channels of 8 bits.
  if (allChannels && opacity == kFullWeight && !op) {
    if (area.bitsPerPixel == 8) return FillSolid<uint8_t>(area, color);
    if (area.bitsPerPixel == 16) return FillSolid<uint16_t>(area, color);
    if (area.bitsPerPixel == 32) return FillSolid<uint32_t>(area, color);
  }
  if (area.bitsPerPixel != 32) return false;

  // An operation with no channel chosen acts on alpha.
  const uint32_t channels = ChannelMask(rgb, alpha || !rgb);
  // With some channels left out, an opacity from kReplacingOpacity up is raised to full weight; a
  // fill of all four channels keeps its computed weight.
  FillChannels(area, color, channels, !allChannels && opacity >= kReplacingOpacity ? kFullWeight : opacity, op);
  return true;
}

bool PixelCanvas::InvertRect(const SurfaceDesc& surface, const OptionalRect& rect, bool rgb, bool alpha) const {
  Rect inside = rect.value_or(surface.GetBounds());
  // The order of the two tests decides the answer: a rectangle outside the surface fails, while
  // one that is merely clipped away succeeds. The clip applies here even when no rectangle is
  // given.
  if (!inside.Intersect(surface.GetBounds())) return false;
  if (!inside.Intersect(clipRect)) return true;

  const SurfaceDesc area = surface.SubRect(inside);
  if (area.bitsPerPixel == 8) {
    // An 8-bit surface has no separate channels, so `rgb` and `alpha` are not consulted, and this
    // succeeds even when both are false.
    ForEachPixel<uint8_t>(area, [](uint8_t& value) { value ^= 0xFF; });
    return true;
  }
  const uint32_t channels = ChannelMask(rgb, alpha);
  if (area.bitsPerPixel != 32 || channels == 0) return false;
  // XOR flips just the bits in the mask: with RGB alone, 0x80112233 becomes 0x80EEDDCC, and a
  // second call restores it.
  ForEachPixel<uint32_t>(area, [channels](uint32_t& pixel) { pixel ^= channels; });
  return true;
}

bool PixelCanvas::FillMask(const SurfaceDesc& dst, const OptionalRect& dstRect, const SurfaceDesc& mask,
                           const OptionalRect& maskRect, uint32_t color) const {
  const uint32_t opacity = OpacityFromTransparency(transparency);
  if (opacity == 0) return false;
  const Rect bounds = dst.GetBounds().Intersection(clipRect);
  // This returns before the depths are checked, so a clip that misses the surface succeeds for any
  // pair of depths.
  if (bounds.IsEmpty()) return true;

  Rect to = dstRect.value_or(dst.GetBounds());
  Rect from = maskRect.value_or(mask.GetBounds());
  // Both rectangles go in together, because cutting the destination alone would change the stretch
  // between them. ForEachPair does no bounds checks and relies on the result.
  if (!ClipBlitRects(mask.GetBounds(), bounds, from, to)) return false;
  if (mask.bitsPerPixel != 8 || dst.bitsPerPixel != 32) return false;
  // The operation is copied into the lambda by name, since a plain [=] would capture `this` rather
  // than the member.
  ForEachPair<uint32_t, uint8_t>(dst, to, mask, from, [=, op = pixelOp](uint32_t& pixel, uint8_t coverage) {
    pixel = BlendPixel(pixel, op ? op(color, pixel) : color, ScaleWeight(coverage, opacity));
  });
  return true;
}

bool PixelCanvas::BlendMask8(const SurfaceDesc& dst, const OptionalRect& dstRect, const SurfaceDesc& mask,
                             const OptionalRect& maskRect, uint8_t value) const {
  const uint32_t opacity = OpacityFromTransparency(transparency);
  Rect to = dstRect.value_or(dst.GetBounds());
  Rect from = maskRect.value_or(mask.GetBounds());
  // Unlike in FillMask, the bounds are the whole destination, and a zero opacity is refused
  // together with rectangles that leave nothing to draw.
  if (opacity == 0 || !ClipBlitRects(mask.GetBounds(), dst.GetBounds(), from, to)) return false;
  if (mask.bitsPerPixel != 8 || dst.bitsPerPixel != 8) return false;
  ForEachPair<uint8_t, uint8_t>(dst, to, mask, from, [=](uint8_t& pixel, uint8_t coverage) {
    pixel = BlendChannel(pixel, value, ScaleWeight(coverage, opacity));
  });
  return true;
}

bool PixelCanvas::AlphaToMask(const SurfaceDesc& dst, int32_t x, int32_t y, const SurfaceDesc& src,
                              const OptionalRect& srcRect) const {
  if (!clipRect.Overlaps(dst.GetBounds())) return true;
  Rect from = srcRect.value_or(src.GetBounds());
  // The target takes its size from the source rectangle before either is clipped, so the copy is
  // one to one.
  Rect to = Rect::FromSize(from.Width(), from.Height()).Translated(x, y);
  return ClipBlitRects(src.GetBounds(), dst.GetBounds(), from, to) && CopyAlpha(dst, to, src, from, pixelOp);
}

bool PixelCanvas::AlphaToMaskScaled(const SurfaceDesc& dst, const OptionalRect& dstRect, const SurfaceDesc& src,
                                    const OptionalRect& srcRect) const {
  const Rect to = dstRect.value_or(dst.GetBounds());
  const Rect from = srcRect.value_or(src.GetBounds());
  // Equal sizes go to AlphaToMask, which clips rectangles that reach over an edge; the stretching
  // path below does not clip and therefore demands that both lie inside.
  if (to.Width() == from.Width() && to.Height() == from.Height()) return AlphaToMask(dst, to.left, to.top, src, from);
  // An empty target skips the containment test, yet CopyAlpha still checks the depths before
  // ForEachPair returns without drawing.
  const bool inside = to.IsEmpty() || (dst.GetBounds().Contains(to) && src.GetBounds().Contains(from));
  return inside && CopyAlpha(dst, to, src, from, pixelOp);
}

}  // namespace dioramix
