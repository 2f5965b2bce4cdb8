#pragma once

#include "imaging/pixel_math.h"
#include "imaging/surface_desc.h"

namespace dioramix {

/// A copy between two 32-bit surfaces.
struct Blit32 {
  SurfaceDesc dst;
  SurfaceDesc src;
  Rect area;  ///< The destination pixels to write: not empty, inside `dst` and `dstRect`.

  /// These two give the mapping and are not clipped, so a clipped blit draws what the whole one would have drawn there.
  Rect dstRect;
  Rect srcRect;

  uint32_t opacity = kFullWeight;
  bool useSrcAlpha = false;
  PixelOp op = nullptr;
};

/// `srcRect` must lie inside the source and have the size of `area`.
void BlitSameSize32(const Blit32& blit);

/// Takes the nearest pixel.
void BlitScaled32(const Blit32& blit);

/// Bilinear while the picture grows in width; otherwise the average of the columns covered, in the nearest row.
void BlitScaledSmooth32(const Blit32& blit);

}  // namespace dioramix
