// Reads a TextureImage at a different place in each lane.

#if defined(DIORAMIX_RASTER_SAMPLER_INL_H) == defined(HWY_TARGET_TOGGLE)
#ifdef DIORAMIX_RASTER_SAMPLER_INL_H
#undef DIORAMIX_RASTER_SAMPLER_INL_H
#else
#define DIORAMIX_RASTER_SAMPLER_INL_H
#endif

#include "outside/rasterizer/pixels-inl.h"
#include "outside/rasterizer/texture_image.h"

HWY_BEFORE_NAMESPACE();
namespace dioramix::raster::HWY_NAMESPACE {

/// Texel positions and mip levels are fixed-point numbers with this many bits of fraction.
inline constexpr int kWeightBits = 8;
inline constexpr int32_t kWeightOne = 1 << kWeightBits;

/// Toward zero, for lanes that are known to fit: then the repair of those that overflow, which the conversion costs
/// on x86, would change nothing.
HWY_INLINE Ints ToIntsInRange(Floats lanes) {
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3
  return Ints{_mm512_cvttps_epi32(lanes.raw)};
#elif HWY_ARCH_X86 && HWY_TARGET == HWY_AVX2
  return Ints{_mm256_cvttps_epi32(lanes.raw)};
#elif HWY_ARCH_X86 && HWY_TARGET == HWY_SSE4
  return Ints{_mm_cvttps_epi32(lanes.raw)};
#else
  return ToInts(lanes);
#endif
}

/// From 0 to 1 across a texture.
struct TexCoords {
  Floats u, v;
};

HWY_INLINE TexCoords Repeat(Floats u, Floats v) { return {ClampTo(u - hn::Floor(u), 1), ClampTo(v - hn::Floor(v), 1)}; }

/// Where a light map shows the unit normal whose first two components these are.
HWY_INLINE TexCoords LightMapCoords(Floats x, Floats y) {
  const Floats half = Splat(0.5f);
  return {ClampTo(half + x * half, 1), ClampTo(half - y * half, 1)};
}

/// The mip level that each lane reads.
class LevelLanes {
 public:
  /// The full-size level.
  explicit LevelLanes(const TextureImage& image)
      : LevelLanes(image, Splat(image.Width()), Splat(image.Height()), Splat(0)) {}

  LevelLanes(const TextureImage& image, Ints level)
      : LevelLanes(image, hn::Max(Splat(image.Width()) >> level, Splat(1)),
                   hn::Max(Splat(image.Height()) >> level, Splat(1)),
                   hn::GatherIndex(kInt, image.LevelStarts(), level)) {}

  HWY_INLINE Words Sample(const TexCoords& at, bool bilinear) const {
    // Half a texel back to the centres, and one forward past the border.
    const Floats shift = Splat(kWeightOne / 2.0f);
    // At most the largest side in fixed point, far below 2^31.
    const Ints x = ToIntsInRange(at.u * width_ + shift);
    const Ints y = ToIntsInRange(at.v * height_ + shift);
    HWY_ALIGN uint32_t cell[kLanes];
    StoreLanes(AsWords(start_ + hn::ShiftRight<kWeightBits>(y) * stride_ + hn::ShiftRight<kWeightBits>(x)), cell);
    // Volatile, or the compiler would pick the lanes out of the register, which is slower than reading them back.
    const volatile uint32_t* const stored = cell;
    const WordQuads block = FetchQuads([&](size_t lane) { return cells_ + stored[lane]; });
    return bilinear ? Blend(block, x, y) : Nearest(block, x, y);
  }

 private:
  LevelLanes(const TextureImage& image, Ints width, Ints height, Ints start)
      : width_(ToFloats(width) * Splat(float{kWeightOne})),
        height_(ToFloats(height) * Splat(float{kWeightOne})),
        stride_(width + Splat(TextureImage::kBorderColumns)),
        start_(start),
        cells_(image.Cells()) {}

  // A block holds its top left, bottom left, top right and bottom right texel, in this order.

  static HWY_INLINE Words Nearest(const WordQuads& block, Ints x, Ints y) {
    const Words half = Splat(uint32_t{kWeightOne / 2});
    const auto right = hn::TestBit(AsWords(x), half);
    return hn::IfThenElse(hn::TestBit(AsWords(y), half), hn::IfThenElse(right, block.fourth, block.second),
                          hn::IfThenElse(right, block.third, block.first));
  }

  static HWY_INLINE Words Blend(const WordQuads& block, Ints x, Ints y) {
    const Channels right = ForBothChannels(AsWords(x & Splat(kWeightOne - 1)));
    const Channels down = ForBothChannels(AsWords(y & Splat(kWeightOne - 1)));
    return Pack(Mix(Mix(RedAndBlue(block.first), RedAndBlue(block.third), right),
                    Mix(RedAndBlue(block.second), RedAndBlue(block.fourth), right), down),
                Mix(Mix(AlphaAndGreen(block.first), AlphaAndGreen(block.third), right),
                    Mix(AlphaAndGreen(block.second), AlphaAndGreen(block.fourth), right), down));
  }

  Floats width_, height_;  ///< In fixed-point texels.
  Ints stride_, start_;
  const TextureImage::Cell* cells_;
};

}  // namespace dioramix::raster::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif
