#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "outside/rasterizer/texture_cache.h"
#include "scene/raster_device.h"

namespace dioramix::raster {

/// The surfaces set on a device's three stages, and the images that the shaders read in their place.
class TextureStages {
 public:
  /// Null, or a surface that cannot be a texture, empties the stage. Answers whether the stage or its surface's pixels
  /// have changed.
  bool Set(TextureStage stage, const SurfaceDesc* surface, Flags<TextureHint> hints);
  /// Empties every stage.
  void EndScene();
  void ForgetImages() { cache_ = {}; }

  bool Has(TextureStage stage) const { return At(stage).surface.valid; }
  bool IsMask(TextureStage stage) const { return At(stage).surface.bitsPerPixel == 8; }
  bool IsMipmapped(TextureStage stage) const { return At(stage).hints.Has(TextureHint::Mipmapped); }

  /// The image of a stage that is not empty. Valid until `EndScene`.
  const TextureImage& GetImage(TextureStage stage, TexelFormat format, bool mipmapped = false);
  /// The light stage's image, or else that of the default light map.
  const TextureImage& GetLightImage();
  const SurfaceDesc& GetDefaultLight();

 private:
  struct Stage {
    SurfaceDesc surface;
    Flags<TextureHint> hints;

    friend bool operator==(const Stage&, const Stage&) = default;
  };

  const Stage& At(TextureStage stage) const { return stages_[static_cast<size_t>(stage)]; }

  std::array<Stage, 3> stages_;
  TextureCache cache_;
  std::vector<uint32_t> defaultLightPixels_;
  SurfaceDesc defaultLight_;
};

}  // namespace dioramix::raster
