// Highway compiles this file once for each instruction set, and picks one when the kernels are first asked for.

#include "imaging/pixel_math.h"
#include "imaging/row_kernels.h"

// Memory sets the pace of these loops, so wider vectors would only cost compile time.
#define HWY_DISABLED_TARGETS (HWY_SSSE3 | HWY_AVX3 | HWY_AVX3_DL | HWY_SVE | HWY_SVE2 | HWY_SVE_256 | HWY_SVE2_128)
#undef HWY_TARGET_INCLUDE
// Highway includes this file again under this name for each target, so the path must follow the
// file if it moves.
#define HWY_TARGET_INCLUDE "imaging/row_kernels_simd.cpp"
#include <hwy/foreach_target.h>  // must come first
// The vector operations of the current target.
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace dioramix::HWY_NAMESPACE {
namespace {

#if HWY_TARGET == HWY_SCALAR || HWY_TARGET == HWY_EMU128

const RowKernels* Kernels() { return &ScalarKernels(); }

#else

namespace hn = hwy::HWY_NAMESPACE;

constexpr hn::ScalableTag<uint32_t> kPixels;
constexpr hn::ScalableTag<int32_t> kIndices;
constexpr hn::ScalableTag<uint16_t> kWords;
// Half a vector of bytes, which widens to exactly one vector of words.
constexpr hn::Rebind<uint8_t, decltype(kWords)> kBytes;
// The loops advance by these counts, so they must equal the lanes that a load or store really
// moves.
constexpr size_t kPixelLanes = hn::MaxLanes(kPixels);
constexpr size_t kWordLanes = hn::MaxLanes(kWords);
using Pixels = hn::Vec<decltype(kPixels)>;
using Indices = hn::Vec<decltype(kIndices)>;
using Words = hn::Vec<decltype(kWords)>;

/// `BlendPixel`, with each pixel's weight in its lane. The even and the odd bytes are blended apart, in 16-bit lanes
/// where 256 from + (to - from) weight always fits.
HWY_INLINE Pixels BlendPixels(Pixels fromPixels, Pixels toPixels, Pixels weights) {
  const Words from = BitCast(kWords, fromPixels);
  const Words to = BitCast(kWords, toPixels);
  // Both 16-bit halves of a pixel's lane need the weight, which at 256 still fits.
  const Words weight = BitCast(kWords, weights | hn::ShiftLeft<16>(weights));
  const Words lowByte = Set(kWords, 0x00FF);
  // A negative difference wraps, but the sum comes back into range: from 200 to 100 with weight 64
  // is 51200 - 6400 = 44800, whose high byte is 175.
  const Words even = hn::ShiftLeft<8>(from) + ((to & lowByte) - (from & lowByte)) * weight;
  // Clearing the low byte leaves the odd byte already times 256, and its result ends in the high
  // byte, where it belongs.
  const Words odd = AndNot(lowByte, from) + (hn::ShiftRight<8>(to) - hn::ShiftRight<8>(from)) * weight;
  return BitCast(kPixels, hn::ShiftRight<8>(even) | AndNot(lowByte, odd));
}

void Blend(uint32_t* out, const uint32_t* from, const uint32_t* to, size_t count, uint32_t weight) {
  const Pixels weights = Set(kPixels, weight);
  size_t i = 0;
  for (; i + kPixelLanes <= count; i += kPixelLanes) {
    StoreU(BlendPixels(LoadU(kPixels, from + i), LoadU(kPixels, to + i), weights), kPixels, out + i);
  }
  if (i < count) ScalarKernels().blend(out + i, from + i, to + i, count - i, weight);
}

void BlendToColor(uint32_t* dst, uint32_t color, size_t count, uint32_t weight) {
  const Pixels colors = Set(kPixels, color);
  const Pixels weights = Set(kPixels, weight);
  size_t i = 0;
  for (; i + kPixelLanes <= count; i += kPixelLanes) {
    StoreU(BlendPixels(LoadU(kPixels, dst + i), colors, weights), kPixels, dst + i);
  }
  if (i < count) ScalarKernels().blendToColor(dst + i, color, count - i, weight);
}

void BlendByAlpha(uint32_t* dst, const uint32_t* src, size_t count, uint32_t opacity, bool invert) {
  size_t i = 0;
  for (; i + kPixelLanes <= count; i += kPixelLanes) {
    const Pixels source = LoadU(kPixels, src + i);
    Pixels weights = hn::ShiftRight<24>(source);
    if (invert) weights = Set(kPixels, kFullWeight) - weights;
    if (opacity != kFullWeight) weights = hn::ShiftRight<8>(weights * Set(kPixels, opacity));
    StoreU(BlendPixels(LoadU(kPixels, dst + i), source, weights), kPixels, dst + i);
  }
  if (i < count) ScalarKernels().blendByAlpha(dst + i, src + i, count - i, opacity, invert);
}

/// A gather from two vectors' worth of pixels, which loads and shuffles do faster.
HWY_INLINE Pixels GatherNear(const uint32_t* window, Indices offsets) {
  // The lane count is a power of two, so the mask gives the place within a vector: with four
  // lanes, offset 6 is lane 2 of the second. Both vectors are loaded whatever the offsets, so
  // twice the lane count must be readable at `window`.
  const Indices lastLane = Set(kIndices, kPixelLanes - 1);
  const auto lanes = IndicesFromVec(kPixels, offsets & lastLane);
  return IfThenElse(RebindMask(kPixels, offsets > lastLane),
                    TableLookupLanes(LoadU(kPixels, window + kPixelLanes), lanes),
                    TableLookupLanes(LoadU(kPixels, window), lanes));
}

/// For steps of at most `kReach` pixels, at which one vector's samples all lie within that many vectors' worth of
/// source. The last samples are left to the scalar loop, so that the loads stay inside the row.
template <size_t kReach>
void InterpolateNear(uint32_t* out, const uint32_t* src, size_t count, uint64_t position, uint64_t step) {
  constexpr int kBits = kPositionFractionBits;
  // The left pixel of the last sample; the one after it is the last that may be read. Without
  // samples, `count - 1` would wrap.
  const size_t lastLeft = count == 0 ? 0 : (position + (count - 1) * step) >> kBits;
  const Pixels offsets = Iota(kPixels, 0) * Set(kPixels, static_cast<uint32_t>(step));
  size_t i = 0;
  // The window one pixel on ends at left + `kReach` * lanes, which must not pass `lastLeft` + 1.
  // With four lanes and a reach of 2, a block at pixel 10 reads up to pixel 18 and so needs
  // `lastLeft` to be at least 17.
  for (; i + kPixelLanes <= count && (position >> kBits) + kReach * kPixelLanes <= lastLeft + 1; i += kPixelLanes) {
    const uint32_t* window = src + (position >> kBits);
    // Whole pixels have moved into `window`, so the fraction plus the offsets fits a 32-bit lane
    // however long the row is.
    const Pixels positions = Set(kPixels, position % (1 << kBits)) + offsets;
    const Indices lefts = BitCast(kIndices, hn::ShiftRight<kBits>(positions));
    const auto gather = [&](const uint32_t* from) HWY_ATTR {
      return kReach == 1 ? TableLookupLanes(LoadU(kPixels, from), IndicesFromVec(kPixels, lefts))
                         : GatherNear(from, lefts);
    };
    const Pixels weights = hn::ShiftRight<kBits - 8>(positions) & Set(kPixels, 0xFF);
    StoreU(BlendPixels(gather(window), gather(window + 1), weights), kPixels, out + i);
    position += kPixelLanes * step;
  }
  if (i < count) ScalarKernels().interpolate(out + i, src, count - i, position, step);
}

void Interpolate(uint32_t* out, const uint32_t* src, size_t count, uint64_t position, uint64_t step) {
  constexpr uint64_t kPixel = 1 << kPositionFractionBits;
  // At wider steps the samples can outrun two vectors, so the scalar loop takes the whole row.
  const auto kernel = step <= kPixel       ? InterpolateNear<1>
                      : step <= 2 * kPixel ? InterpolateNear<2>
                                           : ScalarKernels().interpolate;
  kernel(out, src, count, position, step);
}

/// Up to this length, twice a sum times ceil(2^15 / length) has the exact mean in its high half.
constexpr int32_t kMaxExactLength = 11;

HWY_INLINE Words DivideSums(Words sums, Indices lengths) {
  const hn::ScalableTag<float> reals;
  // Rounding up matters: for three bytes of 255, 2 * 765 * 10923 >> 16 is 255, where 10922 would
  // give 254. Scaling by 2^15 lets the reciprocal of length 1, 32768, fit 16 bits.
  const auto reciprocals = ConvertTo(kIndices, Ceil(Set(reals, 32768.0f) / ConvertTo(reals, lengths)));
  return MulHigh(sums + sums, BitCast(kWords, reciprocals | hn::ShiftLeft<16>(reciprocals)));
}

void Average(uint32_t* out, const uint32_t* src, const int32_t* firsts, const int32_t* lengths, size_t count,
             int32_t maxLength) {
  const auto endOfRun = [&](size_t run) { return firsts[run] + lengths[run]; };
  size_t i = 0;
  for (; maxLength <= kMaxExactLength && i + kPixelLanes <= count; i += kPixelLanes) {
    const uint32_t* window = src + firsts[i];
    const int32_t windowEnd = firsts[i] + static_cast<int32_t>(2 * kPixelLanes);
    // Runs never end before their predecessors, so the block's last run ends furthest. The second
    // test keeps the two-vector load within the pixels that the row's last run reaches.
    const bool near = endOfRun(i + kPixelLanes - 1) <= windowEnd && windowEnd <= endOfRun(count - 1);
    const auto first = LoadU(kIndices, firsts + i) - Set(kIndices, firsts[i]);
    const auto length = LoadU(kIndices, lengths + i);
    Words even = Zero(kWords);
    Words odd = Zero(kWords);
    for (int32_t k = 0; k < maxLength; ++k) {
      const auto inRun = Set(kIndices, k) < length;
      // Where a run is already over, the lane points back at its first pixel, which is valid to
      // read, and the value is zeroed below.
      const Indices offsets = first + IfThenElseZero(inRun, Set(kIndices, k));
      const Pixels gathered = near ? GatherNear(window, offsets) : GatherIndex(kPixels, window, offsets);
      const Words pixels = BitCast(kWords, IfThenElseZero(RebindMask(kPixels, inRun), gathered));
      // Eleven bytes sum to 2805 at most, so 16-bit lanes cannot overflow, even when the sums are
      // doubled.
      even += pixels & Set(kWords, 0x00FF);
      odd += hn::ShiftRight<8>(pixels);
    }
    StoreU(BitCast(kPixels, DivideSums(even, length) | hn::ShiftLeft<8>(DivideSums(odd, length))), kPixels, out + i);
  }
  if (i < count) ScalarKernels().average(out + i, src, firsts + i, lengths + i, count - i, maxLength);
}

void Widen(uint16_t* out, const uint8_t* in, size_t count) {
  size_t i = 0;
  for (; i + kWordLanes <= count; i += kWordLanes) {
    StoreU(Not(hn::ShiftLeft<8>(PromoteTo(kWords, LoadU(kBytes, in + i)))), kWords, out + i);
  }
  if (i < count) ScalarKernels().widen(out + i, in + i, count - i);
}

void Narrow(uint8_t* out, const uint16_t* in, size_t count) {
  const hn::ScalableTag<int16_t> signedWords;
  size_t i = 0;
  for (; i + kWordLanes <= count; i += kWordLanes) {
    // After the shift the words are at most 255, so reading them as signed and narrowing with
    // saturation loses nothing.
    StoreU(DemoteTo(kBytes, BitCast(signedWords, hn::ShiftRight<8>(Not(LoadU(kWords, in + i))))), kBytes, out + i);
  }
  if (i < count) ScalarKernels().narrow(out + i, in + i, count - i);
}

void Smooth(uint16_t* out, const uint16_t* in, size_t count, size_t spacing) {
  size_t i = 0;
  for (; i + kWordLanes <= count; i += kWordLanes) {
    // Two averages that each round up equal one rounding up of the full sum: ceil((ceil((a + b) /
    // 2) + c) / 2) is ceil((a + b + 2c) / 4).
    const Words neighbors = AverageRound(LoadU(kWords, in + i - spacing), LoadU(kWords, in + i + spacing));
    StoreU(AverageRound(neighbors, LoadU(kWords, in + i)), kWords, out + i);
  }
  if (i < count) ScalarKernels().smooth(out + i, in + i, count - i, spacing);
}

template <class Tag>
HWY_INLINE hn::Vec<Tag> LoadAsStates(Tag tag, const uint8_t* bytes) {
  return hn::ShiftLeft<kDecayFractionBits>(PromoteTo(tag, LoadU(hn::Rebind<uint8_t, Tag>(), bytes)));
}

template <class Tag>
HWY_INLINE void StoreAsBytes(Tag tag, hn::Vec<Tag> states, uint8_t* bytes) {
  const hn::Rebind<uint8_t, Tag> byteTag;
  // The shift is unsigned, so a negative state becomes 256 or more and saturates to 255, as the
  // scalar minimum does.
  const auto whole = hn::ShiftRight<kDecayFractionBits>(BitCast(hn::RebindToUnsigned<Tag>(), states));
  StoreU(DemoteTo(byteTag, BitCast(tag, whole)), byteTag, bytes);
}

void Decay(int16_t* states, uint8_t* out, const uint8_t* target, size_t count, int16_t coefficient, int16_t bias) {
  const hn::ScalableTag<int16_t> tag;
  size_t i = 0;
  for (; i + kWordLanes <= count; i += kWordLanes) {
    const auto state = LoadU(tag, states + i);
    const auto difference = SaturatedAdd(SaturatedSub(LoadAsStates(tag, target + i), state), Set(tag, bias));
    StoreAsBytes(tag, state, out + i);
    // The high half is the product divided by 65536 and rounded down: a difference of 12800 and a
    // coefficient of 16384 move the state by 3200, or 25 levels.
    StoreU(SaturatedAdd(state, MulHigh(difference, Set(tag, coefficient))), tag, states + i);
  }
  if (i < count) ScalarKernels().decay(states + i, out + i, target + i, count - i, coefficient, bias);
}

void DecayAlong(uint32_t* pixel, ptrdiff_t step, size_t count, int16_t coefficient) {
  // Every state depends on the one before, so the vector spans the four channels of one pixel, not
  // several pixels.
  const hn::FixedTag<int16_t, 4> tag;
  auto state = LoadAsStates(tag, reinterpret_cast<uint8_t*>(pixel));
  for (size_t i = 1; i < count; ++i, pixel += step) {
    // The next pixel is read a round before it is overwritten, so the filter sees its original
    // value while working in place.
    const auto difference = SaturatedSub(LoadAsStates(tag, reinterpret_cast<uint8_t*>(pixel + step)), state);
    StoreAsBytes(tag, state, reinterpret_cast<uint8_t*>(pixel));
    state = SaturatedAdd(state, MulHigh(difference, Set(tag, coefficient)));
  }
}

const RowKernels* Kernels() {
  static constexpr RowKernels kKernels{Blend, BlendToColor, BlendByAlpha, Interpolate, Average,
                                       Widen, Narrow,       Smooth,       Decay,       DecayAlong};
  return &kKernels;
}

#endif

}  // namespace
}  // namespace dioramix::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace dioramix {

// Compiled once, after the code for the targets, as the table needs each target's `Kernels`.
HWY_EXPORT(Kernels);

const RowKernels& BestKernels() { return *HWY_DYNAMIC_DISPATCH(Kernels)(); }

}  // namespace dioramix
#endif
