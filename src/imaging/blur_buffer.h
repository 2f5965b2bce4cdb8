#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/memory.h"
#include "imaging/surface_desc.h"

namespace dioramix {

/// The working memory of `PixelCanvas::Blur8` and `Blur32`.
class BlurBuffer {
 public:
  /// Every line is extended by the radius, so without a limit a scene could make a blur run for hours.
  static constexpr int32_t kMaxRadius = 16384;

  bool horizontal = true;
  bool vertical = true;

  /// Makes room for surfaces up to this size, and for radii up to this one. False for a radius that is negative, not
  /// finite or above `kMaxRadius`.
  bool Allocate(float radius, int32_t width, int32_t height);
  void Free() { lines_.reset(); }

  /// Blurs an 8- or 32-bit surface, with the radius held to the one allocated for. False when there is no room for it.
  bool Blur(const SurfaceDesc& area, float radius, bool wrapEdges);

 private:
  int32_t maxRadius_ = 0;
  int32_t maxLength_ = 0;
  MemBlock<uint16_t> lines_;
};

}  // namespace dioramix
