#pragma once

#include <cstdint>

namespace dioramix {

/// How a device shades triangles and edges. Scenes store these codes; a code without a name draws as `LightTexture`.
///
/// C is the current colour, T the diffuse texel (C without a texture) and L the sample of the light map that the
/// normal points at. Per channel, lit(B) darkens B by L/127 up to L = 127 and whitens it above that.
enum class RenderMode : uint32_t {
  Gouraud = 0,        ///< lit(C), L sampled at the vertices.
  Intensity = 1,      ///< As `Gouraud`, L made grey.
  Sketch = 2,         ///< As `Intensity`, in four tones.
  Flat = 3,           ///< Exactly C; also shadows and outlines.
  Texture = 4,        ///< T, unlit.
  TextureI = 5,       ///< lit(T), grey L sampled at the vertices.
  TextureRGB = 6,     ///< lit(T), L sampled at the vertices.
  Wire = 7,           ///< The triangles' edges in C.
  Point = 8,          ///< The triangles' vertices in C.
  Pick = 9,           ///< No pixels: records pick hits.
  Light = 10,         ///< lit(C), L sampled for each pixel.
  LightTexture = 11,  ///< lit(T), L sampled for each pixel.
  LightTexMod = 12,   ///< lit(texel x C), L sampled for each pixel.
  Default = 0x400,    ///< On a material: use the scene's mode.
};

}  // namespace dioramix
