/*
 * Reads source values along a mapped span, choosing a sampler by filter, sample type and
 * direction. Positions are fixed point with pixel centres at half a unit, so the filtering
 * samplers subtract that half to find the neighbours. `SampleAlongRow` gives the interior of a
 * horizontal span to the row kernels and its ends to `SampleFiltered`. Callers have to read
 * through the returned pointer: unscaled nearest sampling points into the source and leaves the
 * buffer untouched.
 */
#include "imaging/span_sampler.h"

#include <algorithm>
#include <array>
#include <type_traits>

#include "imaging/row_kernels.h"

namespace dioramix {
namespace {

/// The two source pixels around a position along one axis, and how far it lies toward the second, in 256ths.
struct Neighbors {
  int32_t first;
  int32_t second;
  uint32_t fraction;
};

// Position 2.75 is 2.25 past the first centre, which gives pixels 2 and 3 and fraction 64. Before
// the first centre and beyond the last, both neighbours are the edge pixel, so the blend cannot
// reach outside the row.
Neighbors NeighborsOf(int64_t position, int32_t size) {
  const int64_t fromFirstCenter = position - SourceSpan::kOne / 2;
  if (fromFirstCenter < 0) return {0, 0, 0};
  const auto first = static_cast<int32_t>(fromFirstCenter >> SourceSpan::kFractionBits);
  const auto fraction = static_cast<uint32_t>(fromFirstCenter >> (SourceSpan::kFractionBits - 8) & 0xFF);
  return {first, first < size - 1 ? first + 1 : first, fraction};
}

/// All four channels in one word, at the price of their two lowest bits.
constexpr uint32_t BlendByQuarters(uint32_t from, uint32_t to, uint32_t fraction) {
  constexpr uint32_t kSixBits = 0x3F3F3F3F;
  const uint32_t quarters = fraction >> 6;
  // The weights add up to 4 and a reduced channel is at most 63, so the sum stays within 252 and
  // does not carry into the next channel.
  return (from >> 2 & kSixBits) * (4 - quarters) + (to >> 2 & kSixBits) * quarters;
}

template <class Sample, auto kBlend>
void SampleFiltered(const SurfaceDesc src, SourceSpan span, Sample* out) {
  for (; span.count > 0; span.Skip(1)) {
    const Neighbors x = NeighborsOf(span.u, src.width);
    const Neighbors y = NeighborsOf(span.v, src.height);
    const Sample a = src.Row<Sample>(y.first)[x.first];
    const Sample b = src.Row<Sample>(y.first)[x.second];
    const Sample c = src.Row<Sample>(y.second)[x.first];
    const Sample d = src.Row<Sample>(y.second)[x.second];
    // Equal pixels skip the blends, which also keeps them exact: `BlendByQuarters` would turn 255
    // into 252.
    const bool flat = ((a ^ b) | (a ^ c) | (a ^ d)) == 0;
    *out++ = flat ? a : kBlend(kBlend(a, b, x.fraction), kBlend(c, d, x.fraction), y.fraction);
  }
}

/// Bilinear, for a span that runs to the right along a row, as those of a backdrop do. The same pixels as
/// `SampleFiltered`, which is left those beyond the outermost centres.
void SampleAlongRow(const SurfaceDesc& src, SourceSpan span, uint32_t* out) {
  static_assert(SourceSpan::kFractionBits == kPositionFractionBits);
  constexpr int64_t kFirstCenter = SourceSpan::kOne / 2;
  // Splits off the samples before `u`, no more than `most`, and moves `span` past them. The
  // division rounds up: from 10 in steps of 4, three samples (10, 14, 18) come before 20. It needs
  // a positive `du`, which `SampleSpan` checks.
  const auto takeUpTo = [&span](int64_t u, int32_t most) {
    SourceSpan part = span;
    part.count =
        static_cast<int32_t>(std::clamp<int64_t>((u - span.u + span.du - 1) / span.du, 0, std::min(span.count, most)));
    span.Skip(part.count);
    return part;
  };

  const SourceSpan margin = takeUpTo(kFirstCenter, span.count);
  SampleFiltered<uint32_t, BlendPixel>(src, margin, out);
  out += margin.count;

  const RowKernels& kernels = BestKernels();
  const Neighbors y = NeighborsOf(span.v, src.height);
  const int64_t lastCenter = src.width * SourceSpan::kOne - kFirstCenter;
  std::array<uint32_t, 512> lower;
  // Stopping before the last centre leaves every position a right-hand neighbour inside the row.
  // In a source one pixel wide the two centres coincide, so this loop gets no samples. The size of
  // `lower` limits each round.
  for (SourceSpan part; (part = takeUpTo(lastCenter, lower.size())).count > 0; out += part.count) {
    kernels.interpolate(out, src.Row<uint32_t>(y.first), part.count, part.u - kFirstCenter, part.du);
    kernels.interpolate(lower.data(), src.Row<uint32_t>(y.second), part.count, part.u - kFirstCenter, part.du);
    kernels.blend(out, out, lower.data(), part.count, y.fraction);
  }
  SampleFiltered<uint32_t, BlendPixel>(src, span, out);
}

template <class Sample>
const Sample* SampleNearest(const SurfaceDesc src, SourceSpan span, Sample* buffer) {
  const auto nearest = [&] {
    return src.Row<Sample>(static_cast<int32_t>(span.v >> SourceSpan::kFractionBits)) +
           (span.u >> SourceSpan::kFractionBits);
  };
  if (span.du == SourceSpan::kOne && span.dv == 0) return nearest();
  for (Sample* out = buffer; span.count > 0; span.Skip(1)) *out++ = *nearest();
  return buffer;
}

}  // namespace

template <class Sample>
const Sample* SampleSpan(const SurfaceDesc& src, const SourceSpan& span, ImageFilter filter, Sample* buffer) {
  if (filter == ImageFilter::Nearest) return SampleNearest(src, span, buffer);
  // For coverages, every filter other than `Nearest` ends in the same blend.
  if constexpr (std::is_same_v<Sample, uint8_t>) {
    SampleFiltered<Sample, BlendChannel>(src, span, buffer);
  } else if (filter == ImageFilter::QuarterPixel) {
    SampleFiltered<Sample, BlendByQuarters>(src, span, buffer);
  } else if (span.dv == 0 && span.du > 0) {
    SampleAlongRow(src, span, buffer);
  } else {
    SampleFiltered<Sample, BlendPixel>(src, span, buffer);
  }
  return buffer;
}

// The template is defined in a source file, so other sources can link to just these two sample
// types.
template const uint8_t* SampleSpan(const SurfaceDesc&, const SourceSpan&, ImageFilter, uint8_t*);
template const uint32_t* SampleSpan(const SurfaceDesc&, const SourceSpan&, ImageFilter, uint32_t*);

}  // namespace dioramix
