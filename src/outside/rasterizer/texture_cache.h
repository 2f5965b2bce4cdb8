#pragma once

#include <cstdint>
#include <unordered_map>

#include "outside/rasterizer/texture_image.h"

namespace dioramix::raster {

/// Keeps the images made from surfaces from one frame to the next.
///
/// A scene announces every change of its textures. Nobody does for pixels that a host has lent it, so an image is also
/// checked against a fingerprint of its surface, once in each scene.
class TextureCache {
 public:
  TextureCache() = default;
  TextureCache(TextureCache&&) = default;
  TextureCache& operator=(TextureCache&&) = default;

  /// Valid until `EndScene`. `TextureImage::Accepts` must hold for the surface.
  const TextureImage& Get(const SurfaceDesc& surface, TexelFormat format, bool mipmapped);

  /// The surface's pixels have changed.
  void Invalidate(const SurfaceDesc& surface);

  /// Once the images not used lately take too much memory, or are too many, drops them.
  void EndScene();

 private:
  struct Source {
    int32_t width, height, bitsPerPixel;
    ptrdiff_t rowStep;
    TexelFormat format;
    bool mipmapped;

    friend bool operator==(const Source&, const Source&) = default;
  };

  struct Entry {
    Source source;
    TextureImage image;
    uint64_t fingerprint = 0;
    uint64_t lastScene = 0;
    bool stale = true;
  };

  Entry& FindOrAdd(const void* pixels, const Source& source);

  std::unordered_multimap<const void*, Entry> entries_;
  /// What `FindOrAdd` found last, and for which pixels: the draws of a frame mostly take the images of the draw before.
  /// The map's entries stay where they are until erased.
  Entry* last_ = nullptr;
  const void* lastPixels_ = nullptr;
  uint64_t scene_ = 1;
};

}  // namespace dioramix::raster
