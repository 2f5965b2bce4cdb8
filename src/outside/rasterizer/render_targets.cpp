/*
 * Switches drawing between an owned frame and surfaces of the host, keeping colour, depth and clip
 * matched in size. The frame keeps its own depth and clip while another surface is selected; other
 * surfaces share one spare depth buffer, zeroed at each selection. Clears and copies read the
 * current selection, so it must be complete before they run.
 */
#include "outside/rasterizer/render_targets.h"

#include "outside/rasterizer/projection.h"

namespace dioramix::raster {
namespace {

constexpr int32_t kMaxSide = 16384;
constexpr int64_t kMaxPixels = int64_t{1} << 26;
// Every pixel position of a drawable surface thus needs no clipping.
static_assert(kMaxSide < kGuardBand);

bool IsDrawableSize(int32_t width, int32_t height) {
  return std::min(width, height) > 0 && std::max(width, height) <= kMaxSide && int64_t{width} * height <= kMaxPixels;
}

bool HasPackedPixels(const SurfaceDesc& surface, int32_t bitsPerPixel) {
  // Rows may be padded but not overlap: 640 pixels of 32 bits need a pitch of at least 2560.
  return surface.HasPixels() && surface.firstRow && surface.bitsPerPixel == bitsPerPixel &&
         surface.pitch >= static_cast<size_t>(surface.width) * static_cast<size_t>(bitsPerPixel / 8);
}

}  // namespace

bool RenderTargets::ResizeFrame(int32_t width, int32_t height) {
  if (!IsDrawableSize(width, height)) return false;
  if (width == Frame().width && height == Frame().height) return true;
  // A new frame starts with zeros, in colour and in depth.
  frame_.ResizeUnset(width, height);
  // Always resized together with the colour, so one size check serves both.
  frameDepth_.ResizeUnset(width, height);
  bands_.ZeroFresh(frame_.Bytes());
  bands_.ZeroFresh(frameDepth_.Bytes());
  // Both are set, so the new frame starts unclipped whichever surface was selected before.
  clip_ = frameClip_ = Frame().GetBounds();
  SelectFrame();
  return true;
}

bool RenderTargets::Select(const SurfaceDesc& surface) {
  if (!HasPackedPixels(surface, 8) && !HasPackedPixels(surface, 32)) return false;
  if (!IsDrawableSize(surface.width, surface.height)) return false;
  if (surface.bits == Frame().bits) {
    SelectFrame();
    return true;
  }
  ++generation_;
  // Must precede the change of colour surface, which is what tells whether the frame is selected.
  if (IsFrameSelected()) frameClip_ = clip_;
  const bool fresh = spareDepth_.ResizeUnset(surface.width, surface.height);
  color_ = surface;
  depth_ = spareDepth_.Surface();
  clip_ = color_.GetBounds();
  // Cleared to a depth of 0, which is all zeros.
  if (fresh) {
    bands_.ZeroFresh(spareDepth_.Bytes());
  } else {
    // Relies on the depth and the full clip set above, so the whole buffer is cleared.
    ClearDepth();
  }
  return true;
}

void RenderTargets::SelectFrame() {
  ++generation_;
  // Tested before the colour changes. If the frame is already selected, its current clip stays.
  if (!IsFrameSelected()) clip_ = frameClip_;
  color_ = Frame();
  depth_ = frameDepth_.Surface();
}

void RenderTargets::LendDepth(const SurfaceDesc& block) {
  if (color_.valid && HasPackedPixels(block, 32) && block.GetBounds().Contains(color_.GetBounds())) {
    ++generation_;
    // Cut to the colour's bounds, so the same coordinates address both.
    depth_ = block.SubRect(color_.GetBounds());
  }
}

void RenderTargets::SetClip(const Rect& clip) {
  clip_ = clip;
  if (!clip_.Intersect(color_.GetBounds())) clip_ = {};
}

void RenderTargets::ClearColor(uint32_t pixel) const {
  bands_.ForEachStrip(clip_, [&](const Rect& strip) {
    if (color_.bitsPerPixel == 8) {
      // An 8-bit surface takes the low byte: 0x00000107 fills with 7.
      FillPixels(color_, strip, static_cast<uint8_t>(pixel));
    } else {
      FillPixels(color_, strip, pixel);
    }
  });
}

void RenderTargets::CopyColorFrom(const SurfaceDesc& image) const {
  const Rect area = clip_.Intersection(image.GetBounds());
  if (area.IsEmpty() || color_.bitsPerPixel != 32 || !HasPackedPixels(image, 32)) return;
  bands_.ForEachStrip(area, [&](const Rect& strip) {
    for (int32_t y = strip.top; y < strip.bottom; ++y) {
      // Source and target share coordinates, and memmove allows a row to be copied onto itself.
      std::memmove(color_.Row<uint32_t>(y) + area.left, image.Row<uint32_t>(y) + area.left,
                   static_cast<size_t>(area.Width()) * sizeof(uint32_t));
    }
  });
}

void RenderTargets::ClearDepth() const {
  // Zero is the farthest depth, as 1 / z falls towards it with distance.
  bands_.ForEachStrip(clip_, [&](const Rect& strip) { FillPixels(depth_, strip, 0.0f); });
}

}  // namespace dioramix::raster
