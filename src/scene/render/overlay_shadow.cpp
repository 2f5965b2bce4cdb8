/*
 * Lays a soft shadow along the border of the view, over whatever the device's surface already
 * holds; the effect decides both the renderer call and how far the shadow's rectangle reaches past
 * the view.
 */
#include "scene/render/overlay_shadow.h"

#include "scene/raster_device.h"

namespace dioramix {
namespace {

constexpr int32_t kRadius = 9;
/// Far enough to move the shadow of an edge out of the view.
constexpr int32_t kOverhang = 40;

// Moving two opposite edges out of sight leaves shadow on the other two: for a view from 0 to 100,
// `PageAtSides` spans -40 to 140 vertically.
Rect ShadowedRect(const Rect& view, EdgeEffect effect) {
  switch (effect) {
    case EdgeEffect::PageAtSides: return view.Inflated(0, kOverhang);
    case EdgeEffect::PageAtEnds: return view.Inflated(kOverhang, 0);
    default: return view;
  }
}

}  // namespace

void OverlayShadow::Draw(IRasterDevice& device, EdgeEffect effect) {
  device.SetOpacity(1);
  device.SetStateFloat(RasterFloatState::SpecularWrap, 0);

  const bool plain = effect == EdgeEffect::Plain;
  if (effect == EdgeEffect::None || (!plain && !page) || !renderer_.SetRadius(kRadius)) return;

  const Rect rect = ShadowedRect(device.GetViewRect(), effect);
  device.BeginScene();
  if (const SurfaceDesc* frame = device.GetSurfaceDesc()) {
    if (plain) {
      renderer_.DrawRectShadow(*frame, rect);
    } else {
      renderer_.DrawMaskedShadow(*frame, *page, rect);
    }
  }
  device.EndScene();
}

}  // namespace dioramix
