/*
 * Turns the state of a draw into the Shading that colours its fragments. ChooseShading looks the
 * render mode up in a table, starts from a flat colour with the opacity as alpha, and then fetches
 * from the stages the images that the mode and the texture coordinates call for. The diffuse step
 * must follow the flat colour, whose red, green and blue it replaces by a tint for the texels. The
 * images are only pointed to, and nothing is kept here between calls.
 */
#include "outside/rasterizer/shading.h"

#include <algorithm>
#include <iterator>

#include "foundation/numeric.h"
#include "imaging/pixel_math.h"
#include "outside/rasterizer/draw_state.h"
#include "outside/rasterizer/texture_stages.h"

namespace dioramix::raster {
namespace {

// Changes nothing as a factor in MultiplyColors: (c * 255 + 127) / 255 is c for every byte.
constexpr uint32_t kWhite = 0x00FFFFFF;

/// Where a surface's colour comes from when there is a diffuse texture.
enum class Base { Color, Texel, TexelTimesColor };

struct ModeTraits {
  Base base = Base::Color;
  Lighting lighting = Lighting::None;
  LightTone tone = LightTone::Colored;
  FillStyle style = FillStyle::Solid;
};

/// In the order of the codes.
constexpr ModeTraits kModes[] = {
    {Base::Color, Lighting::PerVertex},                        // Gouraud
    {Base::Color, Lighting::PerVertex, LightTone::Gray},       // Intensity
    {Base::Color, Lighting::PerVertex, LightTone::FourGrays},  // Sketch
    {Base::Color},                                             // Flat
    {Base::Texel},                                             // Texture
    {Base::Texel, Lighting::PerVertex, LightTone::Gray},       // TextureI
    {Base::Texel, Lighting::PerVertex},                        // TextureRGB
    {.style = FillStyle::Edges},                               // Wire
    {.style = FillStyle::Vertices},                            // Point
    {},                                                        // Pick
    {Base::Color, Lighting::PerPixel},                         // Light
    {Base::Texel, Lighting::PerPixel},                         // LightTexture
    {Base::TexelTimesColor, Lighting::PerPixel},               // LightTexMod
};

// A code past the table, or a negative one, which the cast makes huge, reads the LightTexture row.
const ModeTraits& TraitsOf(RenderMode mode) {
  const auto code = static_cast<size_t>(mode);
  return kModes[code < std::size(kModes) ? code : static_cast<size_t>(RenderMode::LightTexture)];
}

// Adding 127 rounds to the nearest: 100 times 150 gives 15127 / 255 = 59, where 15000 / 255 would
// be cut to 58. The top byte of the result stays 0.
uint32_t MultiplyColors(uint32_t a, uint32_t b) {
  uint32_t product = 0;
  for (const int shift : {0, 8, 16}) product |= ((a >> shift & 0xFF) * (b >> shift & 0xFF) + 127) / 255 << shift;
  return product;
}

// A mask needs its coverage even when DiffuseAlpha is off.
TexelFormat DiffuseFormat(const DrawState& state, bool isMask) {
  if (!isMask && state.Get(RasterState::DiffuseAlpha) == 0) return TexelFormat::Opaque;
  return state.Get(RasterState::InvertAlpha) != 0 ? TexelFormat::InvertedCoverage : TexelFormat::Coverage;
}

void AddDiffuseTexture(const DrawState& state, TextureStages& stages, Base base, Shading& shading) {
  const bool isMask = stages.IsMask(TextureStage::Diffuse);
  const bool mipmapped = stages.IsMipmapped(TextureStage::Diffuse) && !state.noMipmaps;
  const TexelFormat format = DiffuseFormat(state, isMask);
  shading.diffuse = &stages.GetImage(TextureStage::Diffuse, format, mipmapped);
  shading.texelCoverage = format != TexelFormat::Opaque;

  const uint32_t tint = MultiplyColors(base == Base::TexelTimesColor ? shading.color : kWhite,
                                       isMask ? state.Get(RasterState::ShadowColor) : kWhite);
  // The opacity survives; the old colour does so only if TexelTimesColor put it into the tint.
  shading.color = (shading.color & kAlphaMask) | tint;
}

}  // namespace

Shading FlatShading(uint32_t color, float opacity) {
  // An opacity of 0.2 becomes 51. Without the clamp, one above 1 would spill out of the alpha
  // byte.
  const auto alpha = static_cast<uint32_t>(std::clamp(Round(opacity * 255), 0, 255));
  return {.color = alpha << 24 | (color & kRgbMask)};
}

// Leaves smoothLines false, for the caller to set for each draw.
Shading ChooseShading(const DrawState& state, TextureStages& stages, bool hasTexCoords) {
  const ModeTraits& traits = TraitsOf(state.mode);
  Shading shading = FlatShading(state.color, state.opacity);
  shading.style = traits.style;
  shading.lighting = traits.lighting;
  shading.tone = traits.tone;
  shading.textureScale = state.textureScale;
  shading.textureOffset = state.textureOffset;
  shading.mipBias = state.mipBias;
  shading.bumpStrength = state.bumpStrength;
  shading.bilinear = state.Get(RasterState::Effects) != 0;

  if (shading.IsLit()) shading.light = &stages.GetLightImage();
  if (hasTexCoords && traits.base != Base::Color && stages.Has(TextureStage::Diffuse)) {
    AddDiffuseTexture(state, stages, traits.base, shading);
  }
  // Needs the normal at each pixel, which light computed at the vertices no longer has. A diffuse
  // texture is not required.
  if (hasTexCoords && traits.lighting == Lighting::PerPixel && stages.Has(TextureStage::Bump)) {
    shading.bump = &stages.GetImage(TextureStage::Bump, TexelFormat::Gradient);
  }
  return shading;
}

}  // namespace dioramix::raster
