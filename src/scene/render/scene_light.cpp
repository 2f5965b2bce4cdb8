/*
 * Supplies the scene's light pixels, from a borrowed surface before the texture's own, and passes
 * changes on to the device.
 */
#include "scene/render/scene_light.h"

#include "imaging/pixel_canvas.h"
#include "scene/raster_device.h"

namespace dioramix {
namespace {

constexpr int32_t kLightMapSize = 256;

}  // namespace

KLRTexture& SceneLight::RequireTexture() {
  if (!texture) texture = MakeObject<KLRTexture>();
  return *texture;
}

const SurfaceDesc* SceneLight::GetSurface() const {
  if (borrowed_.valid) return &borrowed_;
  return texture ? texture->GetSurfaceDesc() : nullptr;
}

void SceneLight::BorrowSurface(const SurfaceDesc* surface) { borrowed_.CopyFrom(surface ? *surface : SurfaceDesc{}); }

void SceneLight::AnnounceChange(IRasterDevice& device) const {
  // The texture's mark decides whether the device is told, but the surface it is told of may be
  // the borrowed one.
  if (!texture || !texture->TakeNewToDevice()) return;
  device.SetTexture(GetSurface(), TextureHint::Changed, TextureStage::Light);
}

bool SceneLight::SetImage(const SurfaceDesc* image, std::string_view name, std::string_view path) {
  KLRTexture& map = RequireTexture();
  if (!image) {
    map.FreeImage();
    return true;
  }

  // Pixels are created only when there are none. An existing surface, even a borrowed one, keeps
  // its size and is written into.
  if (!GetSurface()) map.CreateImage(kLightMapSize, kLightMapSize, 32);
  if (const SurfaceDesc* surface = GetSurface()) PixelCanvas().Blit(*surface, {}, *image, {}, /*smooth=*/true);
  map.SetDirty(true);

  // A refused name leaves the new pixels in place and the path unset.
  if (!name.empty() && !map.SetName(name)) return false;
  if (!path.empty()) {
    if (!map.HasProperty("path"_cc)) map.AddProperty("path"_cc, property_type::kText);
    map.SetTextValue("path"_cc, path);
  }
  return true;
}

}  // namespace dioramix
