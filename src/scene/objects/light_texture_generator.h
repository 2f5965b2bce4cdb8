#pragma once

#include <cstdint>
#include <vector>

#include "foundation/point.h"
#include "foundation/rect.h"
#include "imaging/surface_desc.h"
#include "scene/objects/light_texture_light.h"

namespace dioramix {

/// Paints a light texture: a lit sphere seen from the front, in which a rasterizer looks up the light for a normal.
/// Diffuse light reaches the clamp value, 127 by default; highlights lie above it.
///
/// Every surface here has 32 bits to a pixel; an operation given any other does nothing.
class KLRLightTextureGenerator {
 public:
  /// The width and height of a light texture.
  static constexpr int32_t kTextureSize = 256;
  /// The size that fills such a texture: the sphere overhangs by a pixel on every side.
  static constexpr int32_t kTextureSphereSize = kTextureSize + 2;
  /// A colour count from here up leaves the colours alone.
  static constexpr int32_t kAllColors = 128;

  /// Starts with five soft white lights.
  KLRLightTextureGenerator();

  /// The whole picture, centred on (cx, cy): sphere, environment, colour reduction, blur.
  void Render(const SurfaceDesc& dest, int32_t cx, int32_t cy) const;

  /// The sphere alone, opaque, over the whole square of `GetBounds`. `cx` also serves as its radius, so must be
  /// positive.
  void DrawSphere(const SurfaceDesc& dest, int32_t cx, int32_t cy) const;
  Rect GetBounds(int32_t cx, int32_t cy) const;

  /// The side of the painted square in pixels. Default 0: no sphere.
  void SetSize(int32_t size) { size_ = size; }
  int32_t GetSize() const { return size_; }
  /// The blur radius in units of 16 pixels. Default 0.
  void SetBlur(float blur) { blur_ = blur; }
  float GetBlur() const { return blur_; }
  /// The most that diffuse light adds up to in a channel. Set it before `AddLight`, which scales by it.
  void SetClampDiffuse(int32_t clamp) { clampDiffuse_ = clamp; }
  int32_t GetClampDiffuse() const { return clampDiffuse_; }
  /// The colours left in the dark and in the bright pixels, for a cartoon look. Default `kAllColors`.
  void SetDiffuseColorCount(int32_t count) { diffuseColorCount_ = count; }
  int32_t GetDiffuseColorCount() const { return diffuseColorCount_; }
  void SetSpecularColorCount(int32_t count) { specularColorCount_ = count; }
  int32_t GetSpecularColorCount() const { return specularColorCount_; }
  /// Whether the darkest tone, and all outside the sphere, turns black. Default false.
  void SetForceLowBlack(bool on) { forceLowBlack_ = on; }
  bool GetForceLowBlack() const { return forceLowBlack_; }
  /// A picture that the sphere reflects. Not owned; default null.
  void SetEnvironmentImage(const SurfaceDesc* image) { environmentImage_ = image; }
  const SurfaceDesc* GetEnvironmentImage() const { return environmentImage_; }
  /// See `WarpEnvironment`. Default 0.
  void SetEnvironmentWarp(float warp) { environmentWarp_ = warp; }
  float GetEnvironmentWarp() const { return environmentWarp_; }

  /// `color` is 0x00RRGGBB, and is stored times the diffuse clamp / 256. See `KLRLightTextureLight` for the rest.
  void AddLight(uint32_t color, const Point3& direction, float specularity, float intensity);
  void ClearLights() { lights_.clear(); }
  std::vector<KLRLightTextureLight>& GetLights() { return lights_; }
  const std::vector<KLRLightTextureLight>& GetLights() const { return lights_; }

  /// Takes every setting and light of `other`; with `activeOnly`, only the lights that add something.
  void CopySettings(const KLRLightTextureGenerator& other, bool activeOnly = false);

  /// Stretches `image` over `work`, which is `kTextureSize` square. A positive `warp` then bulges the inscribed disc
  /// like a mirror ball, magnifying its centre 3 x warp + 1.75 times.
  static void WarpEnvironment(const SurfaceDesc& work, const SurfaceDesc& image, float warp);

  /// Brightens `dest` by `src`, stretched over it, as two projectors would. Black leaves even alpha alone.
  static void ScreenOnto(const SurfaceDesc& dest, const SurfaceDesc& src);

  /// Reduces the colours of the dark and of the bright pixels; the pixels touched get alpha 0. A count below 1 or from
  /// `kAllColors` up leaves its group alone.
  void Quantize(const SurfaceDesc& dest, int32_t diffuseCount, int32_t specularCount, bool forceLowBlack) const;

 private:
  std::vector<KLRLightTextureLight> lights_;
  int32_t size_ = 0;
  float blur_ = 0;
  const SurfaceDesc* environmentImage_ = nullptr;
  float environmentWarp_ = 0;
  int32_t clampDiffuse_ = 127;
  int32_t diffuseColorCount_ = kAllColors;
  int32_t specularColorCount_ = kAllColors;
  bool forceLowBlack_ = false;
};

}  // namespace dioramix
