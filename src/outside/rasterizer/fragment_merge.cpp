/*
 * Merges a batch of shaded fragments into the colour and depth surfaces of a target, with code
 * compiled for several vector instruction sets and picked at run time. `MergeFragments` turns the
 * target's mode into a template argument, and `Merge` walks the fragments run by run in their
 * order, so that a later fragment meets the depth that an earlier one stored. Runs go through
 * `MergeRun` where the row has room for a whole vector, and otherwise pixel by pixel through
 * `MergePixel`. Both must give the same result, since the vector width decides which of them takes
 * a pixel.
 */
#include "outside/rasterizer/fragment_merge.h"

#include "imaging/pixel_math.h"
#include "outside/rasterizer/simd_targets.h"
#define HWY_TARGET_INCLUDE "outside/rasterizer/fragment_merge.cpp"
#include <hwy/foreach_target.h>

#include "outside/rasterizer/pixels-inl.h"

HWY_BEFORE_NAMESPACE();
namespace dioramix::raster::HWY_NAMESPACE {
namespace {

// The two weights add up to 255, so a channel's sum is at most 255 * 255 = 65025 and fits its 16
// bits.
HWY_INLINE Words Blend(Words source, Words behind) {
  const Channels alpha = ForBothChannels(hn::ShiftRight<24>(source));
  const Channels rest = SplatChannels(255) - alpha;
  return Pack(DivideBy255(RedAndBlue(source) * alpha + RedAndBlue(behind) * rest),
              DivideBy255(AlphaAndGreen(source) * alpha + AlphaAndGreen(behind) * rest));
}

/// Rounds exactly as the vector form does.
HWY_INLINE uint32_t Blend(uint32_t source, uint32_t behind) {
  constexpr uint32_t kEveryOther = 0x00FF00FF;
  const uint32_t alpha = AlphaOf(source);
  const auto blendTwo = [&](int shift) {
    // Divides by 255 with rounding, two channels to a word. For 200 over 100 at alpha 128: 25600 +
    // 12700 + 128 = 38428; adding its high byte, 150, gives 38578, whose high byte is the result,
    // 150. No such sum passes 65407, so none carries into the other channel.
    const uint32_t biased =
        (source >> shift & kEveryOther) * alpha + (behind >> shift & kEveryOther) * (255 - alpha) + 0x00800080;
    return ((biased + (biased >> 8 & kEveryOther)) >> 8 & kEveryOther) << shift;
  };
  return blendTwo(0) | blendTwo(8);
}

template <MergeMode kMode>
HWY_INLINE bool MergePixel(const MergeTarget& target, int32_t x, int32_t y, float w, uint32_t color) {
  if (kMode == MergeMode::Blend && AlphaOf(color) == 0) return false;
  float& stored = target.depth.Row<float>(y)[x];
  const float depth = w + target.depthOffset;
  // The negated `>=` makes a NaN depth fail, as it does in the vector form.
  if (target.testDepth && !(depth * target.depthFavor >= stored)) return false;
  // The favour counts in the test only: at 1.01, a depth of 99.5 passes against 100 and is stored
  // as 99.5.
  if (target.writeDepth) stored = depth;

  if constexpr (kMode == MergeMode::LowerMask) {
    uint8_t& byte = target.color.Row(y)[x];
    // Taking the minimum makes the result independent of the order of fragments, and covering a
    // pixel twice changes nothing more.
    byte = std::min(byte, static_cast<uint8_t>(AlphaOf(color)));
  } else if constexpr (kMode != MergeMode::DepthOnly) {
    uint32_t& pixel = target.color.Row<uint32_t>(y)[x];
    pixel = (kMode == MergeMode::Blend ? Blend(color, pixel) : color) & kRgbMask;
  }
  return true;
}

/// Rewrites a whole vector of pixels, those past the run with the values that they had.
template <MergeMode kMode>
HWY_INLINE bool MergeRun(const MergeTarget& target, int32_t x, int32_t y, size_t length, Floats w, Words color) {
  float* storedDepth = target.depth.Row<float>(y) + x;
  const Floats stored = LoadLanes(storedDepth);
  const Floats depth = w + Splat(target.depthOffset);
  // Lanes past the run hold the w and colour of other fragments, so they must never pass.
  FloatMask passed = hn::FirstN(kFloat, length);
  if constexpr (kMode == MergeMode::Blend) {
    passed = hn::AndNot(hn::RebindMask(kFloat, hn::ShiftRight<24>(color) == Splat(0u)), passed);
  }
  if (target.testDepth) passed = hn::And(passed, depth * Splat(target.depthFavor) >= stored);
  if (target.writeDepth) StoreLanes(hn::IfThenElse(passed, depth, stored), storedDepth);

  if constexpr (kMode != MergeMode::DepthOnly) {
    uint32_t* pixels = target.color.Row<uint32_t>(y) + x;
    const Words behind = LoadLanes(pixels);
    const Words merged = (kMode == MergeMode::Blend ? Blend(color, behind) : color) & Splat(kRgbMask);
    StoreLanes(hn::IfThenElse(hn::RebindMask(kWord, passed), merged, behind), pixels);
  }
  return !hn::AllFalse(kFloat, passed);
}

/// `target` is a copy so that the compiler knows that no pixel written is part of it.
template <MergeMode kMode>
bool Merge(const MergeTarget target, const Fragments& fragments) {
  const float* w = fragments.varyings[kW];
  bool anyPassed = false;
  for (size_t i = 0, count = fragments.count; i < count;) {
    int32_t x = Fragments::PlaceX(fragments.place[i]);
    const int32_t y = Fragments::PlaceY(fragments.place[i]);
    // A run covers neighbouring pixels of one row. It must not be longer than a vector where
    // `MergeRun` takes it, which merges at most `kLanes` pixels while `i` moves on by the whole
    // length.
    const size_t length = fragments.runLength[i];
    if (length == 1) {
      anyPassed |= MergePixel<kMode>(target, x, y, w[i], fragments.color[i]);
      ++i;
    } else if (kMode != MergeMode::LowerMask && x + int32_t{kLanes} <= target.depth.width) {
      anyPassed |= MergeRun<kMode>(target, x, y, length, LoadLanes(&w[i]), LoadLanes(&fragments.color[i]));
      i += length;
    } else {
      // Takes a mask's longer runs, whose pixels are bytes, and runs too near the right edge: with
      // 8 lanes and a width of 100, a vector at x = 95 would reach pixel 102.
      for (const size_t end = i + length; i < end; ++i) {
        anyPassed |= MergePixel<kMode>(target, x++, y, w[i], fragments.color[i]);
      }
    }
  }
  return anyPassed;
}

}  // namespace

bool MergeFragments(const MergeTarget& target, const Fragments& fragments) {
  // Choosing the mode once for the batch keeps its branches out of the loops over pixels.
  switch (target.mode) {
    case MergeMode::Replace: return Merge<MergeMode::Replace>(target, fragments);
    case MergeMode::Blend: return Merge<MergeMode::Blend>(target, fragments);
    case MergeMode::LowerMask: return Merge<MergeMode::LowerMask>(target, fragments);
    case MergeMode::DepthOnly: return Merge<MergeMode::DepthOnly>(target, fragments);
  }
  return false;
}

}  // namespace dioramix::raster::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace dioramix::raster {

HWY_EXPORT(MergeFragments);

bool MergeFragments(const MergeTarget& target, const Fragments& fragments) {
  return HWY_DYNAMIC_DISPATCH(MergeFragments)(target, fragments);
}

}  // namespace dioramix::raster
#endif
