#pragma once

#include <string_view>

#include "scene/objects/texture.h"

namespace dioramix {

class IRasterDevice;

/// The light map of a whole scene: a texture, and optionally somebody else's pixels in place of the texture's.
class SceneLight {
 public:
  ComPtr<KLRTexture> texture;

  /// The texture, which is made if there is none.
  KLRTexture& RequireTexture();

  /// Null when neither has pixels.
  const SurfaceDesc* GetSurface() const;
  /// Null goes back to the texture's pixels.
  void BorrowSurface(const SurfaceDesc* surface);

  /// Tells the device if the texture has changed, which the materials that fall back on it do not.
  void AnnounceChange(IRasterDevice& device) const;

  /// Scales `image` into the surface, or for null empties the texture. An empty name or path is not set.
  bool SetImage(const SurfaceDesc* image, std::string_view name, std::string_view path);

 private:
  SurfaceDesc borrowed_;
};

}  // namespace dioramix
