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
HWY_INLINE void ResolveBytes(Tag tag, const float* sums, float weight, uint8_t* bytes) {
  constexpr hn::Rebind<uint8_t, Tag> kByte;
  const auto mean = hn::LoadU(tag, sums) / hn::Set(tag, weight) + hn::Set(tag, 0.5f);
  const auto limited = hn::Min(hn::IfThenElseZero(mean > hn::Zero(tag), mean), hn::Set(tag, 255.0f));
  hn::StoreU(hn::DemoteTo(kByte, hn::ConvertTo(hn::RebindToSigned<Tag>(), limited)), kByte, bytes);
}

void AddRow(const uint8_t* bytes, size_t count, float weight, float* sums) {
  size_t i = 0;
  for (; i + kLanes <= count; i += kLanes) AddBytes(kFloat, bytes + i, weight, sums + i);
  for (; i < count; i += hn::Lanes(kPixel)) AddBytes(kPixel, bytes + i, weight, sums + i);
}

void ResolveRow(const float* sums, size_t count, float weight, uint8_t* bytes) {
  size_t i = 0;
  for (; i + kLanes <= count; i += kLanes) ResolveBytes(kFloat, sums + i, weight, bytes + i);
  for (; i < count; i += hn::Lanes(kPixel)) ResolveBytes(kPixel, sums + i, weight, bytes + i);
}

}  // namespace dioramix::raster::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace dioramix::raster {
namespace {

HWY_EXPORT(AddRow);
HWY_EXPORT(ResolveRow);

constexpr size_t kPixelBytes = 4;

size_t RowBytes(const Rect& area) { return static_cast<size_t>(area.Width()) * kPixelBytes; }

/// The Halton sequence, with its upper half moved below zero so that it starts at the pixel's centre.
float CenteredHalton(uint32_t index, uint32_t base) {
  double value = 0;
  for (double digit = 1.0 / base; index > 0; index /= base, digit /= base) value += digit * (index % base);
  return static_cast<float>(value - std::floor(value + 0.5));
}

}  // namespace

Point2 PassJitter(uint32_t pass) { return {CenteredHalton(pass, 2), CenteredHalton(pass, 3)}; }

void AccumulationBuffer::Clear() {
  for (int32_t y = summed_.top; y < summed_.bottom; ++y) {
    std::fill_n(&sums_[Offset(summed_.left, y)], RowBytes(summed_), 0.0f);
  }
  summed_ = {};
}

void AccumulationBuffer::Add(const SurfaceDesc& frame, const Rect& area, float weight) {
  if (area.IsEmpty()) return;
  if (bounds_ != frame.GetBounds()) {
    sums_.assign(RowBytes(frame.GetBounds()) * static_cast<size_t>(frame.height), 0.0f);
    bounds_ = frame.GetBounds();
    summed_ = {};
  }
  if (summed_.IsEmpty()) summed_ = area;
  summed_.Union(area);
  for (int32_t y = area.top; y < area.bottom; ++y) {
    const uint8_t* bytes = frame.Row(y) + area.left * kPixelBytes;
    HWY_DYNAMIC_DISPATCH(AddRow)(bytes, RowBytes(area), weight, &sums_[Offset(area.left, y)]);
  }
}

void AccumulationBuffer::Resolve(const SurfaceDesc& frame, const Rect& area, float weight) const {
  const Rect shown = area.Intersection(summed_);
  if (!(weight > 0) || shown.IsEmpty() || bounds_ != frame.GetBounds()) return;
  for (int32_t y = shown.top; y < shown.bottom; ++y) {
    uint8_t* bytes = frame.Row(y) + shown.left * kPixelBytes;
    HWY_DYNAMIC_DISPATCH(ResolveRow)(&sums_[Offset(shown.left, y)], RowBytes(shown), weight, bytes);
  }
}

size_t AccumulationBuffer::Offset(int32_t x, int32_t y) const {
  return static_cast<size_t>(y) * RowBytes(bounds_) + static_cast<size_t>(x) * kPixelBytes;
}

}  // namespace dioramix::raster
#endif
