#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/point.h"
#include "outside/rasterizer/texture_image.h"

namespace dioramix::raster {

struct DrawState;
class TextureStages;

/// The values interpolated across a primitive. All but the first are multiplied by it, which makes them linear on the
/// screen.
enum Varying : size_t {
  kW,  ///< 1 / q.z.
  /// Lit for each pixel, the normal; lit at the vertices, the light's red, green and blue from 0 to 255.
  kLightX,
  kLightY,
  kLightZ,
  kU,
  kV,
  /// The change of u and v from one pixel to the next, multiplied by w once more.
  kDuDx,
  kDvDx,
  kDuDy,
  kDvDy,
  kVaryingCount
};

/// What is drawn of each triangle.
enum class FillStyle { Solid, Edges, Vertices };
enum class Lighting { None, PerVertex, PerPixel };
enum class LightTone { Colored, Gray, FourGrays };

/// How the fragments of one draw get their colour.
struct Shading {
  FillStyle style = FillStyle::Solid;
  Lighting lighting = Lighting::None;
  LightTone tone = LightTone::Colored;
  uint32_t color = 0;  ///< 0xAARRGGBB with the opacity as alpha. Multiplies the diffuse texel, if there is one.

  const TextureImage* diffuse = nullptr;
  const TextureImage* bump = nullptr;
  const TextureImage* light = nullptr;  ///< Present whenever there is lighting.
  Point2 textureScale;
  Point2 textureOffset;
  float mipBias = 1;
  float bumpStrength = 1;
  bool bilinear = false;
  bool texelCoverage = false;  ///< The diffuse texture is not opaque.
  bool smoothLines = false;    ///< Fragments bring a coverage of their own.

  bool IsLit() const { return lighting != Lighting::None; }
  bool IsTextured() const { return diffuse || bump; }
  bool IsMipmapped() const { return diffuse && diffuse->LevelCount() > 1; }
  bool IsOpaque() const { return color >> 24 == 0xFF && !texelCoverage && !smoothLines; }

  /// The varyings read besides `kW` are those from the first up to the end.
  size_t FirstVarying() const { return IsLit() ? kLightX : kU; }
  size_t EndVarying() const { return IsMipmapped() ? kVaryingCount : IsTextured() ? kDuDx : kU; }

  friend bool operator==(const Shading&, const Shading&) = default;

  Point2 MapTexCoord(Point3 uv) const {
    return {uv.x * textureScale.x + textureOffset.x, uv.y * textureScale.y + textureOffset.y};
  }
};

/// A plain 0x00RRGGBB colour.
Shading FlatShading(uint32_t color, float opacity);

/// What the state's render mode makes of the state and the stages.
Shading ChooseShading(const DrawState& state, TextureStages& stages, bool hasTexCoords);

}  // namespace dioramix::raster
