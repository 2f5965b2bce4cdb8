/*
 * Decides a pick by depth alone, in a private surface as large as the one picked from. An object's
 * id is set first, then its drawing goes to the target or fills the clip, and a hit is listed once
 * per set id. Clearing zeroes only the touched rectangle, so every draw must first widen it.
 */
#include "outside/rasterizer/pick_buffer.h"

#include <limits>

namespace dioramix::raster {
namespace {

constexpr float kInFrontOfAll = std::numeric_limits<float>::infinity();
// Finite, so it stays below the infinity that marks covered pixels.
constexpr float kInFrontOfGeometry = 1e30f;

}  // namespace

void PickBuffer::SetId(const PickHit& id) {
  id_ = id;
  recorded_ = false;
}

void PickBuffer::Clear() {
  // Comes before the reset of the rectangle it reads. The intersection matters when the surface
  // has shrunk since.
  FillPixels(depth_.Surface(), used_.Intersection(depth_.Surface().GetBounds()), 0.0f);
  used_ = {};
  hits_.clear();
  recorded_ = false;
}

MergeTarget PickBuffer::Target(const SurfaceDesc& surface, const Rect& clip, float depthOffset, bool zBuffer) {
  Use(surface, clip);
  return {.mode = MergeMode::DepthOnly,
          .depth = depth_.Surface(),
          .testDepth = true,
          .writeDepth = zBuffer,
          .depthOffset = zBuffer ? depthOffset : kInFrontOfGeometry};
}

void PickBuffer::Record() {
  if (!recorded_) hits_.push_back(id_);
  recorded_ = true;
}

void PickBuffer::RecordInFront(const SurfaceDesc& surface, const Rect& clip) {
  Use(surface, clip);
  FillPixels(depth_.Surface(), clip, kInFrontOfAll);
  Record();
}

void PickBuffer::Use(const SurfaceDesc& surface, const Rect& clip) {
  if (clip.IsEmpty()) return;
  depth_.Resize(surface.width, surface.height);
  if (used_.IsEmpty()) used_ = clip;
  used_.Union(clip);
}

}  // namespace dioramix::raster
