/*
 * Paints the picture of a lit sphere and then restyles it in place. DrawSphere clips its square to
 * the destination, turns each texel's position into a surface normal and has Shade light it with
 * the list of lights. An environment picture is stretched and bulged in a scratch image and
 * screened on top. Colour reduction and blur follow and work on the finished pixels, so the order
 * of the steps shapes the result. Lights added through AddLight hold colours scaled by the diffuse
 * clamp of that moment, while Shade applies the current clamp. Square roots run in integers, each
 * started from its neighbour's result.
 */
#include "scene/objects/light_texture_generator.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <span>

#include "foundation/numeric.h"
#include "imaging/dib_bitmap.h"
#include "imaging/for_each_pixel.h"
#include "imaging/pixel_canvas.h"
#include "scene/objects/color_quantizer.h"

namespace dioramix {
namespace {

constexpr int kFractionBits = KLRLightTextureLight::kFractionBits;
constexpr int64_t kOne = KLRLightTextureLight::kOne;
constexpr int32_t kTextureSize = KLRLightTextureGenerator::kTextureSize;

struct LightSettings {
  int32_t red, green, blue;
  float x, y;
  float specularity, intensity;
};

constexpr LightSettings kDefaultLights[] = {
    {96, 96, 109, -0.7f, 0.3f, 4.0f / 7, 0.0375f},  //
    {24, 24, 24, 0.4f, 0.1f, 3.0f / 7, 0.05f},      //
    {6, 6, 6, 0.4f, -0.5f, 6.0f / 7, 0.05f},        //
    {72, 72, 72, 0.0f, 0.0f, 5.0f / 7, 0.0025f},    //
    {32, 32, 26, 0.8f, -0.1f, 5.0f / 7, 0.0325f},
};

bool Has32BitPixels(const SurfaceDesc& surface) { return surface.HasPixels() && surface.bitsPerPixel == 32; }

/// `n / d`, in 32 bits where both fit: a 64-bit division takes several times as long, and a texel of the sphere needs
/// seven.
int64_t Quotient(int64_t n, int64_t d) {
  if (((n | d) >> 32) == 0) return static_cast<uint32_t>(n) / static_cast<uint32_t>(d);
  return n / d;
}

/// Square roots of a series of similar numbers: a few Newton steps from the previous result.
class RunningSqrt {
 public:
  explicit RunningSqrt(int64_t seed, int steps = 3) : guess_(seed), steps_(steps) {}

  int64_t operator()(int64_t n) {
    // Iterating on zero would halve the guess down to zero, and the next call would divide by it.
    // From a positive guess, any n of at least 1 keeps the guess at 1 or more.
    if (n == 0) return 0;
    for (int i = 0; i < steps_; ++i) guess_ = (Quotient(n, guess_) + guess_) >> 1;
    return guess_;
  }

 private:
  int64_t guess_;
  int steps_;
};

/// A unit vector in fixed point.
struct Normal {
  int64_t x, y, z;
};

uint32_t Shade(const Normal& normal, std::span<const KLRLightTextureLight> lights, int64_t clampDiffuse) {
  constexpr int64_t kBrightest = 248;
  constexpr int64_t kBacklightDivisor = 8;
  constexpr int kDotBits = 2 * kFractionBits;

  int64_t red = 0, green = 0, blue = 0, highlight = 0;
  for (const KLRLightTextureLight& light : lights) {
    // Normals count x to the right and lights count it to the left, hence the minus. Two numbers
    // with 10 fractional bits give a product with 20, which kDotBits takes off again.
    const int64_t dot = light.GetDirZ() * normal.z - light.GetDirX() * normal.x + light.GetDirY() * normal.y;
    // A surface turned away still gets an eighth of the light: facing straight away from a light
    // of red 96, it receives 96 / 8 = 12.
    const int64_t incidence = dot >= 0 ? dot : -dot / kBacklightDivisor;
    if (incidence == 0) continue;

    // The z of the reflection 2 (N.L) N - L, doubled to the scale of the table.
    const int64_t reflection = dot > 0 ? (dot * normal.z >> (kDotBits - 2)) - 2 * light.GetDirZ() : 0;
    // With normal and light both straight at the viewer, dot is 2^20 and the reflection (2^30 >>
    // 18) - 2048 = 2048, the last entry of the table. The clamp keeps rounding errors and
    // reflections that point away inside it.
    highlight += light.GetSpecularTable()[std::clamp<int64_t>(reflection, 0, 2 * kOne)];
    red += light.GetRed() * incidence >> kDotBits;
    green += light.GetGreen() * incidence >> kDotBits;
    blue += light.GetBlue() * incidence >> kDotBits;
  }

  const auto channel = [&](int64_t diffuse) {
    return static_cast<uint32_t>(std::clamp<int64_t>(std::min(diffuse, clampDiffuse) + highlight, 0, kBrightest));
  };
  return kAlphaMask | PackRgb(channel(red), channel(green), channel(blue));
}

DibBitmap MakeScratchImage() { return {kTextureSize, kTextureSize, 32, /*topDown=*/true}; }

constexpr int32_t kWarpCenter = 127;
constexpr int kWarpFractionBits = 19;

/// A place between two pixels, along one axis.
struct Tap {
  int32_t outer;
  int32_t inner;    ///< The neighbour towards the centre.
  uint32_t weight;  ///< Of `inner`, 0..255.

  /// `offset` leads from the centre into the low half, in fixed point.
  static Tap At(int64_t offset) {
    // The shift rounds down, so the fraction counts towards the centre: -1.25 pixels gives outer
    // 125, inner 126 and weight 192, which is 125.75. The clamp keeps outer in 0..127, and
    // Mirrored reflects that into 127..254, still inside the scratch image.
    const auto outer =
        static_cast<int32_t>(std::clamp<int64_t>(kWarpCenter + (offset >> kWarpFractionBits), 0, kWarpCenter));
    return {outer, outer + 1, static_cast<uint32_t>(offset >> (kWarpFractionBits - 8) & 0xFF)};
  }

  Tap Mirrored() const { return {2 * kWarpCenter - outer, 2 * kWarpCenter - inner, weight}; }
};

uint32_t Sample(const SurfaceDesc& image, const Tap& x, const Tap& y) {
  const auto alongRow = [&](int32_t row) {
    return BlendPixel(RowOf(image, row)[x.outer], RowOf(image, row)[x.inner], x.weight);
  };
  return BlendPixel(alongRow(y.outer), alongRow(y.inner), y.weight);
}

/// Redraws the disc of `work` from `flat`, four quadrants at a time.
void BulgeDisc(const SurfaceDesc& work, const SurfaceDesc& flat, double magnification) {
  constexpr int64_t kRadius = kWarpCenter - 1;
  constexpr int64_t kRadiusSquared = kRadius * kRadius;
  constexpr double kUnit = 1 << kWarpFractionBits;
  const double q = magnification;
  // Fixed-point source pixels per drawn pixel at the centre: a magnification of 4 gives 131072, so
  // 8 pixels out reads 2 pixels out. There scaleGrowth is 5, added per unit of squared distance,
  // so the magnification weakens towards the rim.
  const int64_t centerScale = Truncate(kUnit / q);
  const int64_t scaleGrowth = Truncate(kUnit * (q / 2 - 1 / q + 1) / (kRadiusSquared * q * q));

  RunningSqrt chordSqrt(kRadius - 1, /*steps=*/4);
  for (int32_t y = 1; y <= kWarpCenter; ++y) {
    const int64_t heightSquared = (y - kRadius) * (y - kRadius) - (2 * kRadius - 1);
    const auto halfChord = static_cast<int32_t>(chordSqrt(kRadiusSquared - heightSquared));
    const std::span<uint32_t> upper = RowOf(work, y);
    const std::span<uint32_t> lower = RowOf(work, 2 * kWarpCenter - y);

    int64_t distanceSquared = kRadiusSquared;
    for (int32_t x = kWarpCenter - halfChord; x <= kWarpCenter; ++x) {
      const int64_t scale = distanceSquared * scaleGrowth + centerScale;
      const Tap left = Tap::At((x - kWarpCenter) * scale);
      const Tap top = Tap::At((y - kWarpCenter) * scale);
      upper[x] = Sample(flat, left, top);
      upper[2 * kWarpCenter - x] = Sample(flat, left.Mirrored(), top);
      lower[x] = Sample(flat, left, top.Mirrored());
      lower[2 * kWarpCenter - x] = Sample(flat, left.Mirrored(), top.Mirrored());
      // Turns d squared into (d + 1) squared for d = x - 127: from d = -3 it adds -5, taking 9 to
      // 4.
      distanceSquared += 2 * (x - kWarpCenter) + 1;
    }
  }
}

uint32_t ScreenOp(uint32_t source, uint32_t dest) {
  if ((source & kRgbMask) == 0) return dest;
  // Without the cap, two full channels would give 510 - 254 = 256, which overflows a byte.
  const auto screen = [](uint32_t s, uint32_t d) { return std::min(d + s - (d * s >> 8), 255u); };
  return (source & kAlphaMask) | PackRgb(screen(RedOf(source), RedOf(dest)), screen(GreenOf(source), GreenOf(dest)),
                                         screen(BlueOf(source), BlueOf(dest)));
}

enum class ToneGroup { Diffuse, Specular };

ToneGroup GroupOf(uint32_t pixel) {
  const auto [smallest, largest] = std::minmax({RedOf(pixel), GreenOf(pixel), BlueOf(pixel)});
  // Channels within the default clamp of 127 sum to 254 at most, so light without a highlight
  // stays in the diffuse group. The pixel (200, 40, 90) sums to 40 + 200 = 240 and is diffuse too.
  return smallest + largest <= 255 ? ToneGroup::Diffuse : ToneGroup::Specular;
}

void ReduceGroup(const SurfaceDesc& surface, ToneGroup group, int32_t colorCount) {
  if (colorCount >= KLRLightTextureGenerator::kAllColors) return;
  std::vector<uint32_t> members;
  ForEachPixel(surface, [&](uint32_t pixel) {
    if (GroupOf(pixel) == group) members.push_back(pixel);
  });
  ReduceColors(members, colorCount);
  auto reduced = members.begin();
  // Relies on ReduceColors keeping the number and order of members, and on this pass visiting
  // pixels in the order of the first. Each pixel is grouped before it is overwritten, so both
  // passes pick the same ones.
  ForEachPixel(surface, [&](uint32_t& pixel) {
    if (GroupOf(pixel) == group) pixel = *reduced++;
  });
}

void ForceLowBlack(const SurfaceDesc& surface, int64_t diameter) {
  uint32_t lowRed = 255, lowGreen = 255, lowBlue = 255;
  ForEachPixel(surface, [&](uint32_t pixel) {
    lowRed = std::min(lowRed, RedOf(pixel));
    lowGreen = std::min(lowGreen, GreenOf(pixel));
    lowBlue = std::min(lowBlue, BlueOf(pixel));
  });
  const auto unless = [](uint32_t value, uint32_t lowest) { return value == lowest ? 0 : value; };

  const int64_t center = surface.width / 2;
  RunningSqrt chordSqrt(1);
  for (int32_t y = 0; y < surface.height; ++y) {
    const int64_t halfChord = chordSqrt(std::abs(diameter * diameter / 4 - (center - y) * (center - y)));
    const std::span<uint32_t> row = RowOf(surface, y);
    for (int32_t x = 0; x < surface.width; ++x) {
      const bool inside = x >= center - halfChord && x < center - 1 + halfChord;
      row[x] = inside ? PackRgb(unless(RedOf(row[x]), lowRed), unless(GreenOf(row[x]), lowGreen),
                                unless(BlueOf(row[x]), lowBlue))
                      : 0;
    }
  }
}

}  // namespace

KLRLightTextureGenerator::KLRLightTextureGenerator() {
  for (const LightSettings& settings : kDefaultLights) {
    KLRLightTextureLight& light = lights_.emplace_back();
    // Stored as they are, unlike the colours that AddLight scales.
    light.SetColor(settings.red, settings.green, settings.blue);
    light.SetDirection({settings.x, settings.y, 1});
    light.SetCoefficients(settings.specularity, settings.intensity);
  }
}

void KLRLightTextureGenerator::AddLight(uint32_t color, const Point3& direction, float specularity, float intensity) {
  const auto scaled = [this](int64_t channel) { return static_cast<int32_t>(channel * clampDiffuse_ / 256); };
  KLRLightTextureLight& light = lights_.emplace_back();
  light.SetColor(scaled(RedOf(color)), scaled(GreenOf(color)), scaled(BlueOf(color)));
  light.SetDirection(direction);
  light.SetCoefficients(specularity, intensity);
}

// The environment picture is copied as a pointer, so it has to outlive its use by both generators.
void KLRLightTextureGenerator::CopySettings(const KLRLightTextureGenerator& other, bool activeOnly) {
  *this = other;
  if (activeOnly) std::erase_if(lights_, [](const KLRLightTextureLight& light) { return !light.IsActive(); });
}

Rect KLRLightTextureGenerator::GetBounds(int32_t cx, int32_t cy) const {
  const int32_t half = size_ >> 1;
  return {cx - half, cy - half, cx + half, cy + half};
}

void KLRLightTextureGenerator::Render(const SurfaceDesc& dest, int32_t cx, int32_t cy) const {
  constexpr float kPixelsPerBlurUnit = 16;
  if (!Has32BitPixels(dest)) return;

  DrawSphere(dest, cx, cy);
  if (environmentImage_) {
    const DibBitmap environment = MakeScratchImage();
    WarpEnvironment(environment.Surface(), *environmentImage_, environmentWarp_);
    ScreenOnto(dest, environment.Surface());
  }
  // The environment is screened on first so that its colours are reduced too; the blur comes last
  // and softens the edges between the reduced tones.
  Quantize(dest, diffuseColorCount_, specularColorCount_, forceLowBlack_);
  if (blur_ > 0) PixelCanvas{.wrapEdges = true}.Blur32(dest, std::nullopt, blur_ * kPixelsPerBlurUnit);
}

void KLRLightTextureGenerator::DrawSphere(const SurfaceDesc& dest, int32_t cx, int32_t cy) const {
  constexpr int64_t kSqrtOfThree = 1773;
  if (!Has32BitPixels(dest) || cx <= 0) return;

  const Rect square = GetBounds(cx, cy);
  // cx is the radius: 128 gives a step of 8, so a texel 64 to the right of the centre lies at 512,
  // half of kOne.
  const int64_t step = kOne / cx;
  RunningSqrt heightSqrt(kOne);
  RunningSqrt lengthSqrt(kSqrtOfThree);

  // Each chain of square roots waits on its own divisions, so a texel's height is found while the one before is lit.
  struct Texel {
    uint32_t* pixel;
    int64_t fx, fy, fz;
  };
  const auto light = [&](const Texel& texel) __attribute__((always_inline)) {
    const auto [pixel, fx, fy, fz] = texel;
    // Inside the circle the length is already about kOne. A corner's 1773 gives k = 591, which
    // brings a coordinate of 1024 down to 591, or 0.577.
    const int64_t k = Quotient(kOne * kOne, lengthSqrt(fx * fx + fy * fy + fz * fz));
    const Normal normal{fx * k >> kFractionBits, fy * k >> kFractionBits, fz * k >> kFractionBits};
    *pixel = Shade(normal, lights_, clampDiffuse_);
  };
  std::optional<Texel> previous;
  for (int32_t y = std::max(square.top, 0); y < std::min(square.bottom, dest.height); ++y) {
    for (int32_t x = std::max(square.left, 0); x < std::min(square.right, dest.width); ++x) {
      const int64_t fx = (x - cx) * step;
      const int64_t fy = (cy - y) * step;
      // The absolute value gives the corners a normal too, so that filtering at the rim finds no hole.
      const Texel texel{&RowOf(dest, y)[x], fx, fy, heightSqrt(std::abs(kOne * kOne - fx * fx - fy * fy))};
      if (previous) light(*previous);
      previous = texel;
    }
  }
  // The loop lights one texel behind, so the last one is still waiting; if clipping left no texel,
  // there is none.
  if (previous) light(*previous);
}

void KLRLightTextureGenerator::WarpEnvironment(const SurfaceDesc& work, const SurfaceDesc& image, float warp) {
  if (!Has32BitPixels(work) || work.width != kTextureSize || work.height != kTextureSize) return;
  const PixelCanvas canvas;
  canvas.Blit(work, std::nullopt, image, std::nullopt, /*smooth=*/true);
  if (warp > 0) {
    // Sampling the stretched copy lets the image be of any size.
    const DibBitmap flat = MakeScratchImage();
    // BulgeDisc reads pixels at other places than the one it writes, so it needs an unchanged
    // copy. Pixels outside the disc keep the stretched picture.
    if (canvas.Blit(flat.Surface(), std::nullopt, work, std::nullopt))
      BulgeDisc(work, flat.Surface(), 3.0 * warp + 1.75);
  }
}

void KLRLightTextureGenerator::ScreenOnto(const SurfaceDesc& dest, const SurfaceDesc& src) {
  if (!Has32BitPixels(dest) || !Has32BitPixels(src)) return;
  PixelCanvas{.pixelOp = ScreenOp}.Blit(dest, std::nullopt, src, std::nullopt, /*smooth=*/true);
}

void KLRLightTextureGenerator::Quantize(const SurfaceDesc& dest, int32_t diffuseCount, int32_t specularCount,
                                        bool forceLowBlack) const {
  if (!Has32BitPixels(dest)) return;
  ReduceGroup(dest, ToneGroup::Diffuse, diffuseCount);
  ReduceGroup(dest, ToneGroup::Specular, specularCount);
  // Runs after the reduction so that a whole reduced tone can count as the darkest and turn black.
  if (forceLowBlack) ForceLowBlack(dest, size_);
}

}  // namespace dioramix
