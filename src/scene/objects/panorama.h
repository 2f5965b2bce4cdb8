#pragma once

#include <string_view>

#include "foundation/four_cc.h"

namespace dioramix {

class KLRScene;
class KLRTexture;

namespace panorama_kind {

inline constexpr FourCC kFlat = "flat"_cc;  ///< No geometry: the scene stretches the picture over the frame.
inline constexpr FourCC kCylinder = "qtpa"_cc;
inline constexpr FourCC kSphere = "ipix"_cc;

}  // namespace panorama_kind

struct PanoramaSettings {
  FourCC kind = panorama_kind::kFlat;
  KLRTexture* texture = nullptr;  ///< The picture. If null, a new texture is streamed from `path`.
  std::string_view path = {};     ///< Resolved; a path or a URL.
  std::string_view name = {};     ///< For every object that is made. If empty, each gets a name beginning "KLRPano".
  bool on = true;                 ///< Whether it is shown, and its stream runs.
  bool geometryOnly = false;      ///< Leaves the material, the texture and the stream to the caller.
};

/// Makes or remakes the backdrop that surrounds the scene's camera. It reuses the instance and its material, the
/// geometry if the kind is unchanged, and an image stream of the same name. A failure leaves the scene without one.
bool BuildPanorama(KLRScene& scene, const PanoramaSettings& settings);

}  // namespace dioramix
