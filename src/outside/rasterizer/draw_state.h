#pragma once

#include <cstdint>
#include <map>

#include "scene/raster_device.h"

namespace dioramix::raster {

/// What `IRasterDevice::ResetState` resets. The interface says what each field means.
struct DrawState {
  RenderMode mode = RenderMode::LightTexture;
  Point3 color = {1, 1, 1};
  float opacity = 1;
  bool zBuffer = true;
  bool fillMode = true;
  bool frontSide = true;
  bool antiAlias = false;
  bool noMipmaps = false;
  float edgeBias = 1;
  float bumpStrength = 1;
  float mipBias = 1;
  Point2 textureScale = {1, 1};
  Point2 textureOffset;
  std::map<RasterState, uint32_t> values;

  uint32_t Get(RasterState id) const {
    const auto found = values.find(id);
    return found == values.end() ? 0 : found->second;
  }
};

}  // namespace dioramix::raster
