#pragma once

#include <cstdint>
#include <optional>

#include "scene/raster_device.h"

namespace dioramix {

/// Has a device draw silhouettes into a texture, and gives it back its own surface at the end of the scope.
class ShadowTarget {
 public:
  /// The device must have a surface. `passState` is the device's own word, which the caller keeps between renders.
  /// `height` is that of the casters, in world units.
  ShadowTarget(IRasterDevice& device, const SurfaceDesc& texture, const SurfaceDesc& depth, uint32_t& passState,
               float height);
  ~ShadowTarget();
  ShadowTarget(const ShadowTarget&) = delete;
  ShadowTarget& operator=(const ShadowTarget&) = delete;

  /// False if the device refused the texture; nothing must be drawn then.
  bool IsAccepted() const { return accepted_; }

 private:
  IRasterDevice& device_;
  uint32_t& passState_;
  SurfaceDesc savedTarget_;
  std::optional<SurfaceDesc> savedDepth_;
  float savedScale_;
  uint32_t savedState_;
  bool accepted_ = false;
};

}  // namespace dioramix
