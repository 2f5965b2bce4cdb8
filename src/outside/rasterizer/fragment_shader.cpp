/*
 * Computes the colours of a batch of fragments from their varyings, a vector at a time, with code
 * compiled for several instruction sets and picked at run time. `ShadeFragments` divides the
 * texture coordinates by w, paints a base colour, lights it and last scales alpha by coverage,
 * each pass working on the colours that the one before left. Some passes rewrite varyings in
 * place, so their order matters and a batch must not be shaded twice. The loops step by whole
 * vectors, so the arrays need room past the count, up to the next multiple of `kLanes`.
 * `SampleLight` looks up the light map for a single normal instead.
 */
#include "outside/rasterizer/fragment_shader.h"

#include "imaging/pixel_math.h"
#include "outside/rasterizer/simd_targets.h"
// `foreach_target.h` includes this file again for further targets, so the macro must name it
// before that include.
#define HWY_TARGET_INCLUDE "outside/rasterizer/fragment_shader.cpp"
#include <hwy/foreach_target.h>

#include "outside/rasterizer/sampler-inl.h"

HWY_BEFORE_NAMESPACE();
namespace dioramix::raster::HWY_NAMESPACE {
namespace {

// Shading is a series of short passes over all the fragments: each mode picks the passes that it needs, and the
// processor overlaps the steps of a short loop far better than those of a long one.

HWY_INLINE Floats LoadVarying(const Fragments& fragments, Varying varying, size_t i) {
  return LoadLanes(&fragments.varyings[varying][i]);
}

HWY_INLINE TexCoords LoadTexCoords(const Fragments& fragments, size_t i) {
  return {LoadVarying(fragments, kU, i), LoadVarying(fragments, kV, i)};
}

// u and v arrive multiplied by w, which makes them linear across the screen. Only they are
// rewritten: w stays, since `ChooseLevel` and `LightFromVertices` still divide by it.
void DivideTexCoords(Fragments& fragments) {
  for (size_t i = 0, count = fragments.count; i < count; i += kLanes) {
    const Floats z = Splat(1.0f) / LoadVarying(fragments, kW, i);
    const TexCoords at = Repeat(LoadVarying(fragments, kU, i) * z, LoadVarying(fragments, kV, i) * z);
    StoreLanes(at.u, &fragments.varyings[kU][i]);
    StoreLanes(at.v, &fragments.varyings[kV][i]);
  }
}

void PaintColor(uint32_t color, Fragments& fragments) {
  for (size_t i = 0, count = fragments.count; i < count; i += kLanes) StoreLanes(Splat(color), &fragments.color[i]);
}

void PaintTexture(const Shading& shading, Fragments& fragments) {
  const LevelLanes level(*shading.diffuse);
  const bool bilinear = shading.bilinear;
  for (size_t i = 0, count = fragments.count; i < count; i += kLanes) {
    StoreLanes(level.Sample(LoadTexCoords(fragments, i), bilinear), &fragments.color[i]);
  }
}

/// The fixed-point mip level: log2 of the longer side of the pixel's footprint in texels.
HWY_INLINE Ints ChooseLevel(const Shading& shading, const Fragments& fragments, size_t i) {
  const TextureImage& image = *shading.diffuse;
  const Floats w = LoadVarying(fragments, kW, i);
  // The gradients still lack their division by w squared, which is done here together with the
  // bias. The bias scales the footprint's length, so doubling it moves the choice one level
  // coarser.
  const Floats scale = Splat(shading.mipBias) / (w * w);
  const Floats width = scale * Splat(static_cast<float>(image.Width()));
  const Floats height = scale * Splat(static_cast<float>(image.Height()));
  const Floats ux = LoadVarying(fragments, kDuDx, i) * width;
  const Floats vx = LoadVarying(fragments, kDvDx, i) * height;
  const Floats uy = LoadVarying(fragments, kDuDy, i) * width;
  const Floats vy = LoadVarying(fragments, kDvDy, i) * height;
  constexpr float kLargest = 1e30f;
  // The bound turns an overflow to infinity into a finite number, so that the bits taken below are
  // still those of an ordinary float.
  const Floats squared = hn::Max(ClampTo(ux * ux + vx * vx, kLargest), ClampTo(uy * uy + vy * vy, kLargest));

  // The bits of a float are a piecewise linear log2; one more shift takes the square root.
  constexpr int kMantissaBits = 23;
  // For a footprint 4 texels long, `squared` is 16, whose exponent lies 4 above that of 1. The
  // shift keeps `kWeightBits` of fraction and halves, which gives level 2.
  const Ints log2 = hn::BitCast(kInt, squared) - hn::BitCast(kInt, Splat(1.0f));
  // A footprint shorter than a texel has a negative logarithm and takes level 0. The upper end is
  // a whole level, so rounding it up or to the nearest never passes the last one.
  return hn::Clamp(hn::ShiftRight<kMantissaBits - kWeightBits + 1>(log2), Splat(0),
                   Splat((image.LevelCount() - 1) * kWeightOne));
}

HWY_INLINE Words SampleBetweenLevels(const TextureImage& image, const TexCoords& at, Ints level) {
  const Words finer = LevelLanes(image, hn::ShiftRight<kWeightBits>(level)).Sample(at, true);
  // Rounds the level up: 2.25 mixes levels 2 and 3 with a weight of a quarter. A whole level reads
  // itself twice, so the last level needs none after it.
  const Words coarser = LevelLanes(image, hn::ShiftRight<kWeightBits>(level + Splat(kWeightOne - 1))).Sample(at, true);
  const Channels weight = ForBothChannels(AsWords(level & Splat(kWeightOne - 1)));
  return Pack(Mix(RedAndBlue(finer), RedAndBlue(coarser), weight),
              Mix(AlphaAndGreen(finer), AlphaAndGreen(coarser), weight));
}

void PaintMipmappedTexture(const Shading& shading, Fragments& fragments) {
  const TextureImage& image = *shading.diffuse;
  const LevelLanes fullSize(image);
  for (size_t i = 0, count = fragments.count; i < count; i += kLanes) {
    const TexCoords at = LoadTexCoords(fragments, i);
    const Ints level = ChooseLevel(shading, fragments, i);
    // The cheap path needs every lane at full size. A vector with mixed levels takes one of the
    // paths below, where a lane at level 0 still reads level 0.
    if (hn::AllTrue(kInt, level == Splat(0))) {
      StoreLanes(fullSize.Sample(at, shading.bilinear), &fragments.color[i]);
    } else if (shading.bilinear) {
      StoreLanes(SampleBetweenLevels(image, at, level), &fragments.color[i]);
    } else {
      // Adding half a level before the shift picks the nearest: 1.5 takes level 2, and anything
      // below it level 1.
      const LevelLanes nearest(image, hn::ShiftRight<kWeightBits>(level + Splat(kWeightOne / 2)));
      StoreLanes(nearest.Sample(at, false), &fragments.color[i]);
    }
  }
}

void Tint(uint32_t color, Fragments& fragments) {
  for (size_t i = 0, count = fragments.count; i < count; i += kLanes) {
    StoreLanes(Modulate(LoadLanes(&fragments.color[i]), Splat(color)), &fragments.color[i]);
  }
}

/// Leaves the x and y of the unit normal.
void NormalizeNormals(Fragments& fragments) {
  // The normals need no division by w first, since a positive factor common to x, y and z falls
  // away in the normalizing. z is not stored, as the light map is looked up by x and y alone.
  for (size_t i = 0, count = fragments.count; i < count; i += kLanes) {
    const Points normal = Normalize(
        {LoadVarying(fragments, kLightX, i), LoadVarying(fragments, kLightY, i), LoadVarying(fragments, kLightZ, i)});
    StoreLanes(normal.x, &fragments.varyings[kLightX][i]);
    StoreLanes(normal.y, &fragments.varyings[kLightY][i]);
  }
}

/// Tilts each normal away from the rising side. Meshes have no tangents, so u and v stand for the view's x and y.
void BumpNormals(const Shading& shading, Fragments& fragments) {
  const LevelLanes level(*shading.bump);
  const Floats flat = Splat(float{kLevelGradient});
  // Dividing by `flat` makes `bumpStrength` the tilt at full slope: a channel of 0 adds the whole
  // strength to the normal, `flat` adds nothing, and twice `flat` takes the strength away. This
  // must follow the normalizing, or the tilt would depend on the length of the normal.
  const Floats strength = Splat(shading.bumpStrength) / flat;
  for (size_t i = 0, count = fragments.count; i < count; i += kLanes) {
    const Words slopes = level.Sample(LoadTexCoords(fragments, i), shading.bilinear);
    StoreLanes(LoadVarying(fragments, kLightX, i) - (ChannelValue<16>(slopes) - flat) * strength,
               &fragments.varyings[kLightX][i]);
    StoreLanes(LoadVarying(fragments, kLightY, i) - (ChannelValue<8>(slopes) - flat) * strength,
               &fragments.varyings[kLightY][i]);
  }
}

// Light up to neutral scales the colour down to black, and light above it moves the colour towards
// 255. For a base of 100, light 63 gives 50, 127 gives 100, 191 gives 178 and 255 gives 255. The
// highlight is zero until `darkened` equals the base, so the sum never passes 255.
HWY_INLINE Channels Illuminate(Channels base, Channels light) {
  // Multiplying by this and dropping 22 bits divides any product that can occur by 127, exactly.
  constexpr uint16_t kReciprocal = 33027;
  const Channels neutral = SplatChannels(kNeutralLight);
  const Channels product = base * hn::Min(light, neutral) + SplatChannels(kNeutralLight / 2);
  const Channels darkened = hn::ShiftRight<6>(hn::MulHigh(product, SplatChannels(kReciprocal)));
  const Channels highlight = (SplatChannels(255) - base) * hn::SaturatedSub(light, neutral);
  return darkened + hn::ShiftRight<7>(highlight + SplatChannels(64));
}

HWY_INLINE void ApplyLight(Words light, uint32_t* colors) {
  const Words base = LoadLanes(colors);
  StoreLanes(
      Pack(Illuminate(RedAndBlue(base), RedAndBlue(light)), Illuminate(AlphaAndGreen(base), AlphaAndGreen(light))),
      colors);
}

void LightEachPixel(const Shading& shading, Fragments& fragments) {
  NormalizeNormals(fragments);
  if (shading.bump) BumpNormals(shading, fragments);

  const LevelLanes level(*shading.light);
  const bool bilinear = shading.bilinear;
  for (size_t i = 0, count = fragments.count; i < count; i += kLanes) {
    const TexCoords at = LightMapCoords(LoadVarying(fragments, kLightX, i), LoadVarying(fragments, kLightY, i));
    ApplyLight(level.Sample(at, bilinear), &fragments.color[i]);
  }
}

// The weights of the gray add up to 1, so light that is already gray keeps its brightness. With
// four tones a step is 31.75: a gray of 40 becomes 63.5, 0 becomes 31.75 rather than black, and
// 200 is held to the top tone, 127, so no highlights arise.
HWY_INLINE Points ApplyTone(LightTone tone, const Points& light) {
  if (tone == LightTone::Colored) return light;
  Floats gray = Dot(light, {Splat(0.299f), Splat(0.587f), Splat(0.114f)});
  if (tone == LightTone::FourGrays) {
    // Even steps up to the neutral value, so that the brightest tone is the colour itself.
    const Floats step = Splat(kNeutralLight / 4.0f);
    gray = (ClampTo(hn::Floor(gray / step), 3) + Splat(1.0f)) * step;
  }
  return {gray, gray, gray};
}

HWY_INLINE Words ToByte(Floats value) { return AsWords(ToInts(ClampTo(value, 255) + Splat(0.5f))); }

// Here the light varyings hold a colour multiplied by w, not a normal. The neutral value in the
// top byte leaves the alpha of the base colour as it was.
void LightFromVertices(LightTone tone, Fragments& fragments) {
  for (size_t i = 0, count = fragments.count; i < count; i += kLanes) {
    const Points scaled = {LoadVarying(fragments, kLightX, i), LoadVarying(fragments, kLightY, i),
                           LoadVarying(fragments, kLightZ, i)};
    const Points light = ApplyTone(tone, Scale(scaled, Splat(1.0f) / LoadVarying(fragments, kW, i)));
    ApplyLight(Splat(kNeutralLight << 24) | hn::ShiftLeft<16>(ToByte(light.x)) | hn::ShiftLeft<8>(ToByte(light.y)) |
                   ToByte(light.z),
               &fragments.color[i]);
  }
}

void ApplyCoverage(Fragments& fragments) {
  for (size_t i = 0, count = fragments.count; i < count; i += kLanes) {
    // The other three bytes are full, so only alpha is scaled: an alpha of 255 under a coverage of
    // 128 becomes 128.
    const Words factor = hn::ShiftLeft<24>(LoadLanes(&fragments.coverage[i])) | Splat(kRgbMask);
    StoreLanes(Modulate(LoadLanes(&fragments.color[i]), factor), &fragments.color[i]);
  }
}

}  // namespace

void ShadeFragments(const Shading& shading, Fragments& fragments) {
  // Comes first because the texture and bump passes sample at the divided coordinates.
  if (shading.IsTextured()) DivideTexCoords(fragments);

  if (shading.diffuse) {
    (shading.IsMipmapped() ? PaintMipmappedTexture : PaintTexture)(shading, fragments);
    // A colour of all ones would change nothing, so the pass is left out.
    if (shading.color != ~0u) Tint(shading.color, fragments);
  } else {
    PaintColor(shading.color, fragments);
  }

  if (shading.lighting == Lighting::PerPixel) LightEachPixel(shading, fragments);
  if (shading.lighting == Lighting::PerVertex) LightFromVertices(shading.tone, fragments);
  // Comes last, since painting overwrites alpha and a light map may change it.
  if (shading.smoothLines) ApplyCoverage(fragments);
}

// The normal is used as given, so the caller must normalize it; its z is not read. The result runs
// from 0 to 255 for each channel, in the order in which `LightFromVertices` packs x, y and z.
// Every lane computes the same value, and the first is returned.
Point3 SampleLight(const Shading& shading, Point3 normal) {
  const TexCoords at = LightMapCoords(Splat(normal.x), Splat(normal.y));
  const Words light = LevelLanes(*shading.light).Sample(at, shading.bilinear);
  return {hn::GetLane(ChannelValue<16>(light)), hn::GetLane(ChannelValue<8>(light)),
          hn::GetLane(ChannelValue<0>(light))};
}

}  // namespace dioramix::raster::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace dioramix::raster {

HWY_EXPORT(ShadeFragments);
HWY_EXPORT(SampleLight);

void ShadeFragments(const Shading& shading, Fragments& fragments) {
  HWY_DYNAMIC_DISPATCH(ShadeFragments)(shading, fragments);
}

Point3 SampleLight(const Shading& shading, Point3 normal) { return HWY_DYNAMIC_DISPATCH(SampleLight)(shading, normal); }

}  // namespace dioramix::raster
#endif
