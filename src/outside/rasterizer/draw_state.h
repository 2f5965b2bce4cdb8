#pragma once

#include <array>
#include <cstdint>
#include <map>

#include "scene/raster_device.h"

namespace dioramix::raster {

/// What `IRasterDevice::ResetState` resets. The interface says what each field means.
struct DrawState {
  RenderMode mode = RenderMode::LightTexture;
  /// The colour as a pixel of 32 bits, made once when it is set: draws take it far more often.
  uint32_t color = 0xFFFFFF;
  float opacity = 1;
  /// `zBuffer`, `fillMode`, `frontSide`, `antiAlias` and `edgeBias` are read by each draw for itself, not by the
  /// shading that `ChooseShading` makes of the state: faces and their edges, drawn one after the other, differ in them.
  bool zBuffer = true;
  bool fillMode = true;
  bool frontSide = true;
  bool antiAlias = false;
  float edgeBias = 1;
  bool noMipmaps = false;
  float bumpStrength = 1;
  float mipBias = 1;
  Point2 textureScale = {1, 1};
  Point2 textureOffset;
  /// The states numbered below `kInPlace`, which draws set and read all the time, by number; 0 for one never set.
  static constexpr uint32_t kInPlace = 16;
  std::array<uint32_t, kInPlace> inPlace = {};
  /// The others that have been set.
  std::map<RasterState, uint32_t> values;

  uint32_t Get(RasterState id) const {
    if (const auto number = static_cast<uint32_t>(id); number < kInPlace) return inPlace[number];
    const auto found = values.find(id);
    return found == values.end() ? 0 : found->second;
  }
  void Set(RasterState id, uint32_t value) {
    if (const auto number = static_cast<uint32_t>(id); number < kInPlace) {
      inPlace[number] = value;
    } else {
      values[id] = value;
    }
  }
};

}  // namespace dioramix::raster
