#pragma once

#include <cstdint>
#include <vector>

#include "foundation/point.h"
#include "imaging/surface_desc.h"

namespace dioramix::raster {

/// The offset of a refinement pass, within half a pixel. Any first few passes spread evenly over the pixel.
Point2 PassJitter(uint32_t pass);

/// The weighted sum of several renderings of a frame.
class AccumulationBuffer {
 public:
  void Clear();

  /// `area` lies inside the frame. A frame of another size than the last starts a new sum.
  void Add(const SurfaceDesc& frame, const Rect& area, float weight);

  /// Writes the rounded sum / `weight`. Pixels beyond those that were added to stay as they are.
  void Resolve(const SurfaceDesc& frame, const Rect& area, float weight) const;

 private:
  size_t Offset(int32_t x, int32_t y) const;

  std::vector<float> sums_;  ///< One for each byte of the frame.
  Rect bounds_;
  Rect summed_;  ///< All that is not zero.
};

}  // namespace dioramix::raster
