/*
 * Keeps the surface and hints of each stage, and asks one shared cache for images only when a
 * getter is called. `Set` records what was bound and, where the pixels have changed, invalidates
 * the cached images. The light getter falls back on a default map that is drawn here on demand.
 */
#include "outside/rasterizer/texture_stages.h"

#include "scene/objects/light_texture_generator.h"

namespace dioramix::raster {

bool TextureStages::Set(TextureStage stage, const SurfaceDesc* surface, Flags<TextureHint> hints) {
  const auto index = static_cast<size_t>(stage);
  if (index >= stages_.size()) return false;
  Stage& current = stages_[index];
  // Most draws set the stages as the draw before did. A stage holds only surfaces that were accepted, which are valid,
  // or none.
  const bool changes = hints.Has(TextureHint::Changed);
  if (!changes && (surface ? current.hints == hints && current.surface == *surface : !current.surface.valid)) {
    return false;
  }
  current = surface && TextureImage::Accepts(*surface) ? Stage{*surface, hints} : Stage{};
  // `Has` holds here only if `surface` was neither null nor refused, which is what makes the
  // dereference valid.
  if (Has(stage) && changes) cache_.Invalidate(*surface);
  return true;
}

void TextureStages::EndScene() {
  stages_ = {};
  cache_.EndScene();
}

const TextureImage& TextureStages::GetImage(TextureStage stage, TexelFormat format, bool mipmapped) {
  return cache_.Get(At(stage).surface, format, mipmapped);
}

const TextureImage& TextureStages::GetLightImage() {
  const SurfaceDesc& surface = Has(TextureStage::Light) ? At(TextureStage::Light).surface : GetDefaultLight();
  return cache_.Get(surface, TexelFormat::Light, false);
}

const SurfaceDesc& TextureStages::GetDefaultLight() {
  // `EndScene` leaves this map alone, so one drawing serves later scenes too. The descriptor is
  // set up over `defaultLightPixels_`, which must not be resized afterwards.
  if (!defaultLight_.valid) {
    constexpr int32_t kSize = KLRLightTextureGenerator::kTextureSize;
    defaultLightPixels_.resize(size_t{kSize} * kSize);
    defaultLight_.Init(defaultLightPixels_.data(), kSize * sizeof(uint32_t), kSize, kSize, 32);
    KLRLightTextureGenerator generator;
    generator.SetSize(KLRLightTextureGenerator::kTextureSphereSize);
    generator.Render(defaultLight_, kSize / 2, kSize / 2);
  }
  return defaultLight_;
}

}  // namespace dioramix::raster
