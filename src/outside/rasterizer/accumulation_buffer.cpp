#include "outside/rasterizer/accumulation_buffer.h"

#include <algorithm>
#include <cmath>

#include "outside/rasterizer/simd_targets.h"
#define HWY_TARGET_INCLUDE "outside/rasterizer/accumulation_buffer.cpp"
#include <hwy/foreach_target.h>

#include "outside/rasterizer/simd-inl.h"

HWY_BEFORE_NAMESPACE();
namespace dioramix::raster::HWY_NAMESPACE {

/// The four bytes of a single pixel.
constexpr hn::FixedTag<float, 4> kPixel;

template <class Tag>
HWY_INLINE void AddBytes(Tag tag, const uint8_t* bytes, float weight, float* sums) {
  const auto values = hn::PromoteTo(hn::RebindToSigned<Tag>(), hn::LoadU(hn::Rebind<uint8_t, Tag>(), bytes));
  hn::StoreU(hn::LoadU(tag, sums) + hn::ConvertTo(tag, values) * hn::Set(tag, weight), tag, sums);
}

template <class Tag>
HWY_INLINE hn::Vec<Tag> LoadSums(Tag tag, const float* sums) {
  return hn::LoadU(tag, sums);
}

/// Exactly the float that the same sum would have been.
template <class Tag>
HWY_INLINE hn::Vec<Tag> LoadSums(Tag tag, const uint16_t* counts) {
  const hn::RebindToSigned<Tag> kSigned;
  return hn::ConvertTo(tag, hn::PromoteTo(kSigned, hn::LoadU(hn::Rebind<uint16_t, Tag>(), counts)));
}

template <class Tag, class Sum>
HWY_INLINE void ResolveBytes(Tag tag, const Sum* sums, float weight, uint8_t* bytes) {
  constexpr hn::Rebind<uint8_t, Tag> kByte;
  const auto mean = LoadSums(tag, sums) / hn::Set(tag, weight) + hn::Set(tag, 0.5f);
  const auto limited = hn::Min(hn::IfThenElseZero(mean > hn::Zero(tag), mean), hn::Set(tag, 255.0f));
  hn::StoreU(hn::DemoteTo(kByte, hn::ConvertTo(hn::RebindToSigned<Tag>(), limited)), kByte, bytes);
}

void AddRow(const uint8_t* bytes, size_t count, float weight, float* sums) {
  size_t i = 0;
  for (; i + kLanes <= count; i += kLanes) AddBytes(kFloat, bytes + i, weight, sums + i);
  for (; i < count; i += hn::Lanes(kPixel)) AddBytes(kPixel, bytes + i, weight, sums + i);
}

void CountRow(const uint8_t* bytes, size_t count, uint32_t weight, uint16_t* counts) {
  constexpr hn::ScalableTag<uint16_t> kCount;
  constexpr hn::Rebind<uint8_t, decltype(kCount)> kByte;
  const auto factor = hn::Set(kCount, static_cast<uint16_t>(weight));
  size_t i = 0;
  for (; i + hn::Lanes(kCount) <= count; i += hn::Lanes(kCount)) {
    const auto values = hn::PromoteTo(kCount, hn::LoadU(kByte, bytes + i));
    hn::StoreU(hn::LoadU(kCount, counts + i) + values * factor, kCount, counts + i);
  }
  for (; i < count; ++i) counts[i] = static_cast<uint16_t>(counts[i] + bytes[i] * weight);
}

template <class Sum>
void ResolveSums(const Sum* sums, size_t count, float weight, uint8_t* bytes) {
  size_t i = 0;
  for (; i + kLanes <= count; i += kLanes) ResolveBytes(kFloat, sums + i, weight, bytes + i);
  for (; i < count; i += hn::Lanes(kPixel)) ResolveBytes(kPixel, sums + i, weight, bytes + i);
}

void ResolveRow(const float* sums, size_t count, float weight, uint8_t* bytes) {
  ResolveSums(sums, count, weight, bytes);
}

void ResolveCountRow(const uint16_t* counts, size_t count, float weight, uint8_t* bytes) {
  ResolveSums(counts, count, weight, bytes);
}

}  // namespace dioramix::raster::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace dioramix::raster {
namespace {

HWY_EXPORT(AddRow);
HWY_EXPORT(CountRow);
HWY_EXPORT(ResolveRow);
HWY_EXPORT(ResolveCountRow);

constexpr size_t kPixelBytes = 4;
/// The largest weight that a count can take: 255 times it still fits 16 bits.
constexpr uint32_t kMostCountedWeight = 0xFFFF / 255;

size_t RowBytes(const Rect& area) { return static_cast<size_t>(area.Width()) * kPixelBytes; }

/// The Halton sequence, with its upper half moved below zero so that it starts at the pixel's centre.
float CenteredHalton(uint32_t index, uint32_t base) {
  double value = 0;
  for (double digit = 1.0 / base; index > 0; index /= base, digit /= base) value += digit * (index % base);
  return static_cast<float>(value - std::floor(value + 0.5));
}

/// Frees the memory, which `clear` would keep.
template <class T>
void Release(std::vector<T>& values) {
  std::vector<T>().swap(values);
}

}  // namespace

Point2 PassJitter(uint32_t pass) { return {CenteredHalton(pass, 2), CenteredHalton(pass, 3)}; }

void AccumulationBuffer::Clear() {
  if (counting_) {
    for (int32_t y = summed_.top; y < summed_.bottom; ++y) {
      std::fill_n(&counts_[Offset(summed_.left, y)], RowBytes(summed_), uint16_t{0});
    }
  } else {
    Release(sums_);
    counts_.assign(RowBytes(bounds_) * static_cast<size_t>(bounds_.Height()), 0);
    counting_ = true;
  }
  std::fill(rowWeights_.begin(), rowWeights_.end(), 0u);
  summed_ = {};
}

void AccumulationBuffer::Add(const SurfaceDesc& frame, const Rect& area, float weight) {
  if (area.IsEmpty()) return;
  if (bounds_ != frame.GetBounds()) {
    bounds_ = frame.GetBounds();
    Release(sums_);
    counts_.assign(RowBytes(bounds_) * static_cast<size_t>(frame.height), 0);
    rowWeights_.assign(static_cast<size_t>(frame.height), 0);
    counting_ = true;
    summed_ = {};
  }
  if (counting_ && !KeepsCounts(area, weight)) SwitchToFloats();
  if (summed_.IsEmpty()) summed_ = area;
  summed_.Union(area);
  for (int32_t y = area.top; y < area.bottom; ++y) {
    const uint8_t* bytes = frame.Row(y) + area.left * kPixelBytes;
    if (counting_) {
      const auto count = static_cast<uint32_t>(weight);
      HWY_DYNAMIC_DISPATCH(CountRow)(bytes, RowBytes(area), count, &counts_[Offset(area.left, y)]);
      rowWeights_[static_cast<size_t>(y)] += count;
    } else {
      HWY_DYNAMIC_DISPATCH(AddRow)(bytes, RowBytes(area), weight, &sums_[Offset(area.left, y)]);
    }
  }
}

void AccumulationBuffer::Resolve(const SurfaceDesc& frame, const Rect& area, float weight) const {
  const Rect shown = area.Intersection(summed_);
  if (!(weight > 0) || shown.IsEmpty() || bounds_ != frame.GetBounds()) return;
  for (int32_t y = shown.top; y < shown.bottom; ++y) {
    uint8_t* bytes = frame.Row(y) + shown.left * kPixelBytes;
    const size_t at = Offset(shown.left, y);
    if (counting_) {
      HWY_DYNAMIC_DISPATCH(ResolveCountRow)(&counts_[at], RowBytes(shown), weight, bytes);
    } else {
      HWY_DYNAMIC_DISPATCH(ResolveRow)(&sums_[at], RowBytes(shown), weight, bytes);
    }
  }
}

size_t AccumulationBuffer::Offset(int32_t x, int32_t y) const {
  return static_cast<size_t>(y) * RowBytes(bounds_) + static_cast<size_t>(x) * kPixelBytes;
}

bool AccumulationBuffer::KeepsCounts(const Rect& area, float weight) const {
  if (!(weight >= 0 && weight <= float{kMostCountedWeight}) || weight != std::floor(weight)) return false;
  const auto count = static_cast<uint32_t>(weight);
  return std::all_of(rowWeights_.begin() + area.top, rowWeights_.begin() + area.bottom,
                     [count](uint32_t added) { return added + count <= kMostCountedWeight; });
}

void AccumulationBuffer::SwitchToFloats() {
  sums_.assign(counts_.size(), 0.0f);
  for (int32_t y = summed_.top; y < summed_.bottom; ++y) {
    const size_t at = Offset(summed_.left, y);
    std::copy_n(&counts_[at], RowBytes(summed_), &sums_[at]);
  }
  Release(counts_);
  counting_ = false;
}

}  // namespace dioramix::raster
#endif
