#pragma once

#include <cstdint>

#include "foundation/matrix34.h"
#include "imaging/pixel_canvas.h"

namespace dioramix {

enum class ImageFilter : uint8_t {
  Nearest = 0,
  Bilinear = 1,
  QuarterPixel = 2,  ///< Bilinear with two bits of position and six of colour.
};

/// Draws a surface through a 2D affine mapping: exactly the destination pixels whose centres fall inside it.
///
/// A 32-bit source is a picture; an 8-bit source is a coverage, drawn in `colour`. Destinations have 16 or 32 bits; an
/// 8-bit destination receives the picture's outline, filled with 255. Other depths are refused.
class ImageTransformer {
 public:
  uint32_t colour = 0;     ///< 0xAARRGGBB.
  bool useAlpha = false;   ///< Weigh 32-bit pixels by their alpha; the pixel operations are then not called.
  bool halfBlend = false;  ///< Draw unfiltered pictures without alpha at exactly half strength.
  ImageFilter filter = ImageFilter::Nearest;
  /// Both are set by `SetOpacity` and `SetOpacity256`. Filtered pictures without `useAlpha` ignore them.
  float opacity = 1.0f;
  int32_t opacity256 = kFullWeight;  ///< Held to 0..256 when drawing.
  PixelOp pixelOp = nullptr;
  PixelOp pixelOp16 = nullptr;  ///< Takes the place of `pixelOp` for 16-bit destinations, on 16-bit values.
  Rect clipRect = kNoClip;
  bool invertAlpha = false;  ///< Weigh by 256 - alpha.

  explicit ImageTransformer(bool invert = false) : invertAlpha(invert) {}

  void SetInvert(bool invert) { invertAlpha = invert; }
  void SetOpacity(float value);
  void SetOpacity256(uint8_t value);

  /// Limits drawing by an 8-bit surface of the destination's size: 0 keeps a pixel, 255 draws it fully. Null removes
  /// the mask; another depth is refused and changes nothing. The pixels must outlive the drawing.
  bool SetMask(const SurfaceDesc* mask);
  const SurfaceDesc* GetMask() const { return mask_.valid ? &mask_ : nullptr; }

  /// `matrix` takes source pixels (x, y, 0) to destination pixels. False for a surface without pixels, a mask of
  /// another size, or corners that are not finite.
  bool DrawTransformed(const SurfaceDesc& dst, const SurfaceDesc& src, const Matrix34& matrix) const;

  /// Draws the whole source over `target`; true when that lies outside the destination.
  bool DrawStretched(const SurfaceDesc& dst, const SurfaceDesc& src, const OptionalRect& target) const;

  /// Fills the whole destination, with `opacity` and `pixelOp`. False for an invalid surface.
  bool FillColor(const SurfaceDesc& dst, uint32_t fillColor) const;

 private:
  SurfaceDesc mask_;
};

}  // namespace dioramix
