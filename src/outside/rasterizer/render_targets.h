#pragma once

#include <cstdint>

#include "outside/rasterizer/band_workers.h"
#include "outside/rasterizer/plane_buffer.h"

namespace dioramix::raster {

/// The frame, and whichever surface is being drawn into, with its depth buffer and clip.
class RenderTargets {
 public:
  explicit RenderTargets(BandWorkers& bands) : bands_(bands) {}

  /// False for a size that is not positive or is too large.
  bool ResizeFrame(int32_t width, int32_t height);
  const SurfaceDesc& Frame() const { return frame_.Surface(); }
  bool IsFrameSelected() const { return color_.bits == Frame().bits; }

  /// False if the surface cannot be drawn into. The frame is known by its pixels.
  bool Select(const SurfaceDesc& surface);
  void SelectFrame();
  /// Ignored unless the block covers the selected surface.
  void LendDepth(const SurfaceDesc& block);

  /// Moves on whenever another surface or depth buffer may be selected. Descriptions of the surfaces taken in the
  /// same generation are the same, unless they were changed through `Color()`.
  uint64_t Generation() const { return generation_; }

  /// Both are invalid until there is a frame or another surface, and have the same size.
  SurfaceDesc& Color() { return color_; }
  const SurfaceDesc& Color() const { return color_; }
  const SurfaceDesc& Depth() const { return depth_; }

  /// Inside the selected surface; all zeros if nothing is left.
  const Rect& Clip() const { return clip_; }
  void SetClip(const Rect& clip);

  // These three work inside the clip, its rows shared out among the bands.
  void ClearColor(uint32_t pixel) const;
  void CopyColorFrom(const SurfaceDesc& image) const;
  void ClearDepth() const;

 private:
  BandWorkers& bands_;
  PlaneBuffer<uint32_t> frame_;
  PlaneBuffer<float> frameDepth_;
  PlaneBuffer<float> spareDepth_;  ///< For another surface, until it is lent one.
  SurfaceDesc color_;
  SurfaceDesc depth_;
  Rect clip_;
  Rect frameClip_;  ///< Kept while another surface is selected.
  uint64_t generation_ = 0;
};

}  // namespace dioramix::raster
