#pragma once

#include <cstdint>
#include <optional>

#include "foundation/rect.h"
#include "imaging/pixel_math.h"
#include "imaging/surface_desc.h"

namespace dioramix {

class BlurBuffer;

/// A part of a surface; `std::nullopt` is all of it.
using OptionalRect = std::optional<Rect>;

inline constexpr Rect kNoClip{-32768, -32768, 32767, 32767};

/// The settings that fills, blits and blurs share. It owns nothing: make one on the stack for each drawing job.
/// Colours are 0xAARRGGBB.
class PixelCanvas {
 public:
  Rect clipRect = kNoClip;    ///< In destination pixels.
  float transparency = 0.0f;  ///< 0 draws fully, 1 draws nothing; values beyond count as the nearer of the two.
  bool wrapEdges = false;     ///< `Blur32` treats rows and columns as cyclic.
  PixelOp pixelOp = nullptr;

  void SetPixelOp(PixelOp op) { pixelOp = op; }

  /// `FillBlend` of all four channels with this canvas's settings. `clipRect` applies only when `rect` is given, and a
  /// rectangle outside it succeeds. On 8- and 16-bit surfaces `color` is the pixel value.
  bool FillRect(const SurfaceDesc& surface, const OptionalRect& rect, uint32_t color) const;

  /// The same, keeping the destination's alpha; 32-bit surfaces only.
  bool FillRectRGB(const SurfaceDesc& surface, const OptionalRect& rect, uint32_t color) const;

  /// Blends the chosen channels toward `color`, or toward `op(color, destination)`. False when nothing can be drawn:
  /// an empty area, full transparency, no channels, or anything but a solid fill of an 8- or 16-bit surface.
  static bool FillBlend(const SurfaceDesc& surface, const OptionalRect& rect, uint32_t color, bool rgb, bool alpha,
                        float fillTransparency, PixelOp op);

  /// Inverts the chosen channels of a 32-bit surface, or the bytes of an 8-bit one. False for other depths.
  bool InvertRect(const SurfaceDesc& surface, const OptionalRect& rect, bool rgb, bool alpha) const;

  /// Draws `color` into a 32-bit surface through an 8-bit coverage mask, which is stretched over `dstRect`.
  bool FillMask(const SurfaceDesc& dst, const OptionalRect& dstRect, const SurfaceDesc& mask,
                const OptionalRect& maskRect, uint32_t color) const;

  /// `FillMask` for an 8-bit destination; `clipRect` and `pixelOp` do not apply.
  bool BlendMask8(const SurfaceDesc& dst, const OptionalRect& dstRect, const SurfaceDesc& mask,
                  const OptionalRect& maskRect, uint8_t value) const;

  /// Copies the alpha of a 32-bit surface to (x, y) of an 8-bit one.
  bool AlphaToMask(const SurfaceDesc& dst, int32_t x, int32_t y, const SurfaceDesc& src,
                   const OptionalRect& srcRect) const;

  /// The same with stretching. Rectangles of different sizes must lie inside their surfaces, or the answer is false.
  bool AlphaToMaskScaled(const SurfaceDesc& dst, const OptionalRect& dstRect, const SurfaceDesc& src,
                         const OptionalRect& srcRect) const;

  /// Copies `srcRect` to `dstRect`. Only 32 to 32 bits scales (bilinear when `smooth`), blends and applies `pixelOp`;
  /// 8, 16 and 24 bits to themselves, 8 and 24 to 32, and 32 to 24 and 8 are converted at the same size.
  /// True also when nothing is left to draw; false for an invalid surface and for other pairs of depths.
  bool Blit(const SurfaceDesc& dst, const OptionalRect& dstRect, const SurfaceDesc& src, const OptionalRect& srcRect,
            bool smooth = false, bool useSrcAlpha = false) const;

  /// Softens an 8-bit surface in place with [1 2 1] passes whose spacing halves from `radius` pixels down to one.
  /// `clipRect` does not apply. A radius of 0 or less changes nothing; one that is not finite or above
  /// `BlurBuffer::kMaxRadius` fails. A `buffer` saves the allocation, chooses the directions and limits the radius.
  bool Blur8(const SurfaceDesc& surface, const OptionalRect& rect, float radius, BlurBuffer* buffer = nullptr) const;

  /// The same for all four channels of a 32-bit surface.
  bool Blur32(const SurfaceDesc& surface, const OptionalRect& rect, float radius, BlurBuffer* buffer = nullptr) const;
};

/// The weight, 0..256, with which a transparency draws.
uint32_t OpacityFromTransparency(float transparency);

/// Writes about (2R + G + B) / 4 of a 32-bit surface into an 8-bit one; false unless the sizes agree.
bool ConvertToGrey8(const SurfaceDesc& dst, const SurfaceDesc& src);

/// Repeats `src` over the whole of `dst`, from the top-left corner.
void TileSurface(const SurfaceDesc& dst, const SurfaceDesc& src, bool useSrcAlpha = false);

}  // namespace dioramix
