#include "imaging/span_sampler.h"

#include <type_traits>

namespace dioramix {
namespace {

/// The two source pixels around a position along one axis, and how far it lies toward the second, in 256ths.
struct Neighbours {
  int32_t first;
  int32_t second;
  uint32_t fraction;
};

Neighbours NeighboursOf(int64_t position, int32_t size) {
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
  return (from >> 2 & kSixBits) * (4 - quarters) + (to >> 2 & kSixBits) * quarters;
}

template <class Sample, auto kBlend>
void SampleFiltered(const SurfaceDesc src, SourceSpan span, Sample* out) {
  for (; span.count > 0; span.Skip(1)) {
    const Neighbours x = NeighboursOf(span.u, src.width);
    const Neighbours y = NeighboursOf(span.v, src.height);
    const Sample a = src.Row<Sample>(y.first)[x.first];
    const Sample b = src.Row<Sample>(y.first)[x.second];
    const Sample c = src.Row<Sample>(y.second)[x.first];
    const Sample d = src.Row<Sample>(y.second)[x.second];
    const bool flat = ((a ^ b) | (a ^ c) | (a ^ d)) == 0;
    *out++ = flat ? a : kBlend(kBlend(a, b, x.fraction), kBlend(c, d, x.fraction), y.fraction);
  }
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
  if constexpr (std::is_same_v<Sample, uint8_t>) {
    SampleFiltered<Sample, BlendChannel>(src, span, buffer);
  } else if (filter == ImageFilter::QuarterPixel) {
    SampleFiltered<Sample, BlendByQuarters>(src, span, buffer);
  } else {
    SampleFiltered<Sample, BlendPixel>(src, span, buffer);
  }
  return buffer;
}

template const uint8_t* SampleSpan(const SurfaceDesc&, const SourceSpan&, ImageFilter, uint8_t*);
template const uint32_t* SampleSpan(const SurfaceDesc&, const SourceSpan&, ImageFilter, uint32_t*);

}  // namespace dioramix
