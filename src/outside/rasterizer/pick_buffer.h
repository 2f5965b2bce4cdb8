#pragma once

#include <span>
#include <vector>

#include "outside/rasterizer/fragment_merge.h"
#include "outside/rasterizer/plane_buffer.h"
#include "scene/raster_device.h"

namespace dioramix::raster {

/// The hits of a pick, and the depths that decide them.
class PickBuffer {
 public:
  void SetId(const PickHit& id);
  void Clear();
  std::span<const PickHit> Hits() const { return hits_; }

  /// Where to draw, inside `clip`, in place of `surface`. An object that ignores depth passes whatever geometry was
  /// drawn before it, as it does in the picture.
  MergeTarget Target(const SurfaceDesc& surface, const Rect& clip, float depthOffset, bool zBuffer);

  /// Records the current id, unless it has been already.
  void Record();
  /// Records it as covering the clip in front of all geometry.
  void RecordInFront(const SurfaceDesc& surface, const Rect& clip);

 private:
  void Use(const SurfaceDesc& surface, const Rect& clip);

  PlaneBuffer<float> depth_;
  Rect used_;  ///< All that is not zero; a pick is a few pixels, and only those are cleared.
  std::vector<PickHit> hits_;
  PickHit id_;
  bool recorded_ = false;
};

}  // namespace dioramix::raster
