/*
 * Lends a device a texture to draw silhouettes into: the constructor saves the device's targets
 * and shadow pass settings, and the destructor puts them back.
 */
#include "scene/render/shadow_target.h"

namespace dioramix {

ShadowTarget::ShadowTarget(IRasterDevice& device, const SurfaceDesc& texture, const SurfaceDesc& depth,
                           uint32_t& passState, float height)
    : device_(device),
      passState_(passState),
      savedTarget_(*device.GetSurfaceDesc()),
      savedScale_(device.GetShadowPassScale()),
      savedState_(device.GetShadowPassState()) {
  if (const SurfaceDesc* own = device.GetDepthTarget()) savedDepth_ = *own;

  device.SetShadowPassScale(1);
  // The old target's description has been copied by now; the destructor sets the target again from
  // that copy.
  device.ReleaseTarget();
  accepted_ = device.SetTarget(texture);
  // Scale and target have changed even when the texture is refused, so the destructor restores
  // those in either case.
  if (!accepted_) return;

  device.SetShadowPassState(passState);
  device.SetDepthTarget(depth);
  device.SetForeImage(nullptr);
  device.SetState(RasterState::InvertAlpha, 1);
  device.SetDepthCueColor(device.GetBackColor());
  device.SetFillMode(false);
  device.SetDepthCueMode(DepthCueMode::GroundShadow);
  device.SetShadowOption(0);
  device.SetDepthCueRange(1, height + 1);
}

ShadowTarget::~ShadowTarget() {
  if (accepted_) {
    device_.SetShadowOption(0);
    device_.SetFillMode(true);
    device_.SetPassNumber(0);
    // The device's word must reach the caller before the saved one replaces it, or the next render
    // would start from the wrong state.
    passState_ = device_.GetShadowPassState();
    device_.SetShadowPassState(savedState_);
  }

  device_.SetShadowPassScale(savedScale_);
  device_.ReleaseTarget();
  device_.SetTarget(savedTarget_);
  if (savedDepth_) device_.SetDepthTarget(*savedDepth_);
}

}  // namespace dioramix
