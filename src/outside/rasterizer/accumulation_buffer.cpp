/*
 * Sums weighted renderings of a frame and writes their mean back into a frame. The row loops come
 * first, built for each SIMD target; the class below them is built once, keeps the state and
 * reaches the loops by dynamic dispatch. `Add` only settles how the sum is kept and notes the
 * area, `Flush` does the noted adds across the bands, and `Resolve` flushes and then divides. Row
 * weights rise in `Add` while the counts follow in `Flush`, so whatever combines the two has to
 * flush first.
 */
#include "outside/rasterizer/accumulation_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "outside/rasterizer/simd_targets.h"
// Highway includes this file again for each target it builds, so the code up to
// HWY_AFTER_NAMESPACE must bear being compiled several times; what may exist only once stands
// under HWY_ONCE.
#define HWY_TARGET_INCLUDE "outside/rasterizer/accumulation_buffer.cpp"
#include <hwy/foreach_target.h>

#include "outside/rasterizer/simd-inl.h"

HWY_BEFORE_NAMESPACE();
namespace dioramix::raster::HWY_NAMESPACE {

/// The four bytes of a single pixel.
constexpr hn::FixedTag<float, 4> kPixel;
constexpr size_t kPixelBytes = 4;

template <class Tag>
HWY_INLINE void AddBytes(Tag tag, const uint8_t* bytes, float weight, float* sums) {
  const auto values = hn::PromoteTo(hn::RebindToSigned<Tag>(), hn::LoadU(hn::Rebind<uint8_t, Tag>(), bytes));
  hn::StoreU(hn::LoadU(tag, sums) + hn::ConvertTo(tag, values) * hn::Set(tag, weight), tag, sums);
}

/// Exactly the float that the same sum would have been.
template <class Tag>
HWY_INLINE hn::Vec<Tag> ToSums(Tag tag, hn::Vec<hn::Rebind<uint16_t, Tag>> counts) {
  return hn::ConvertTo(tag, hn::PromoteTo(hn::RebindToSigned<Tag>(), counts));
}

template <class Tag>
HWY_INLINE void ResolveBytes(Tag tag, hn::Vec<Tag> sums, float weight, uint8_t* bytes) {
  constexpr hn::Rebind<uint8_t, Tag> kByte;
  // The conversion to integers truncates, so the added half makes it round: a sum of 383 at weight
  // 3 gives 127.67 + 0.5 and becomes 128.
  const auto mean = sums / hn::Set(tag, weight) + hn::Set(tag, 0.5f);
  // The comparison is false for NaN as well as for negative means, so both become 0.
  const auto limited = hn::Min(hn::IfThenElseZero(mean > hn::Zero(tag), mean), hn::Set(tag, 255.0f));
  hn::StoreU(hn::DemoteTo(kByte, hn::ConvertTo(hn::RebindToSigned<Tag>(), limited)), kByte, bytes);
}

void AddRow(const uint8_t* bytes, size_t count, float weight, float* sums) {
  size_t i = 0;
  for (; i + kLanes <= count; i += kLanes) AddBytes(kFloat, bytes + i, weight, sums + i);
  // A row is a whole number of pixels, so stepping by one pixel here ends exactly at `count` and
  // touches nothing beyond it.
  for (; i < count; i += hn::Lanes(kPixel)) AddBytes(kPixel, bytes + i, weight, sums + i);
}

/// Adds `weight` times the bytes less those of `background`, modulo 2^16. Where the row still shows its background,
/// which is most of a frame that a model only partly covers, that is nothing, and the counts are neither read nor
/// written.
void CountRow(const uint8_t* bytes, size_t count, uint32_t weight, uint32_t background, uint16_t* counts) {
  constexpr hn::ScalableTag<uint16_t> kCount;
  constexpr hn::Rebind<uint8_t, decltype(kCount)> kByte;
  const auto factor = hn::Set(kCount, static_cast<uint16_t>(weight));
  // The pixel is repeated over the vector, which lines up with the row because `bytes` starts at a
  // pixel's first byte.
  const auto backgroundBytes = hn::BitCast(kByte, hn::Set(hn::Repartition<uint32_t, decltype(kByte)>(), background));
  const auto backgroundCounts = hn::PromoteTo(kCount, backgroundBytes) * factor;
  size_t i = 0;
  for (; i + hn::Lanes(kCount) <= count; i += hn::Lanes(kCount)) {
    const auto values = hn::LoadU(kByte, bytes + i);
    if (hn::AllTrue(kByte, values == backgroundBytes)) continue;
    // The difference may wrap: byte 10 over background 200 at weight 1 adds 65346. Adding 200 back
    // later wraps again and leaves 10.
    const auto added = hn::PromoteTo(kCount, values) * factor - backgroundCounts;
    hn::StoreU(hn::LoadU(kCount, counts + i) + added, kCount, counts + i);
  }
  for (; i < count; ++i) {
    const uint32_t backgroundByte = background >> (i % kPixelBytes * 8) & 0xFF;
    // The subtraction wraps in 32 bits, and cutting the result to 16 keeps it right modulo 2^16,
    // so this tail agrees with the vector loop.
    counts[i] = static_cast<uint16_t>(counts[i] + (bytes[i] - backgroundByte) * weight);
  }
}

void ResolveRow(const float* sums, size_t count, float weight, uint8_t* bytes) {
  size_t i = 0;
  for (; i + kLanes <= count; i += kLanes) ResolveBytes(kFloat, hn::LoadU(kFloat, sums + i), weight, bytes + i);
  for (; i < count; i += hn::Lanes(kPixel)) ResolveBytes(kPixel, hn::LoadU(kPixel, sums + i), weight, bytes + i);
}

template <class Tag>
HWY_INLINE void ResolveCounts(Tag tag, const uint16_t* counts, uint64_t offsets, float weight, uint8_t* bytes) {
  constexpr hn::Rebind<uint16_t, Tag> kCount;
  const auto offset = hn::BitCast(kCount, hn::Set(hn::Repartition<uint64_t, decltype(kCount)>(), offsets));
  // The offset has to go in while the values are still 16 bits wide: the wrap of this addition is
  // what restores the true sum.
  ResolveBytes(tag, ToSums(tag, hn::LoadU(kCount, counts) + offset), weight, bytes);
}

/// `offsets` holds what to add to the counts of each byte of a pixel, modulo 2^16, the first in the lowest bits.
void ResolveCountRow(const uint16_t* counts, size_t count, uint64_t offsets, float weight, uint8_t* bytes) {
  size_t i = 0;
  for (; i + kLanes <= count; i += kLanes) ResolveCounts(kFloat, counts + i, offsets, weight, bytes + i);
  for (; i < count; i += hn::Lanes(kPixel)) ResolveCounts(kPixel, counts + i, offsets, weight, bytes + i);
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
  // Mirrors the digits of `index` about the point: in base 2, index 1 gives 0.5, 2 gives 0.25 and
  // 3 gives 0.75, which the return turns into -0.5, 0.25 and -0.25. Index 0 stays at the centre.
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
  waiting_.clear();
  waitingRows_ = {};
  std::fill(takesBackground_.begin(), takesBackground_.end(), uint8_t{0});
  if (counting_) {
    // Counts outside `summed_` are still 0, so only that area needs zeroing, and it must be done
    // before `summed_` is reset.
    ZeroCounts(summed_);
  } else {
    Release(sums_);
    MakeCounts();
    counting_ = true;
  }
  // At weight 0 a row's old background counts for nothing, and the next add replaces it, so
  // `rowBackgrounds_` can keep its values.
  std::fill(rowWeights_.begin(), rowWeights_.end(), 0u);
  backgroundsLeftOut_ = true;
  summed_ = {};
}

void AccumulationBuffer::Add(const SurfaceDesc& frame, const Rect& area, float weight) {
  if (area.IsEmpty()) return;
  if (bounds_ != frame.GetBounds()) {
    bounds_ = frame.GetBounds();
    Release(sums_);
    MakeCounts();
    const auto rows = static_cast<size_t>(frame.height);
    rowWeights_.assign(rows, 0);
    rowBackgrounds_.assign(rows, 0);
    takesBackground_.assign(rows, 0);
    // Adds that still wait belong to the old sum, so they are dropped, not flushed.
    waiting_.clear();
    waitingRows_ = {};
    backgroundsLeftOut_ = true;
    counting_ = true;
    summed_ = {};
  }
  // Comes before this add is noted or weighed: the switch flushes the earlier adds as counts, and
  // this one then goes into the floats.
  if (counting_ && !KeepsCounts(area, weight)) SwitchToFloats();
  // The counts of a row leave out its background only where every pass added to them.
  const bool sameColumns = summed_.IsEmpty() || (area.left == summed_.left && area.right == summed_.right);
  if (counting_ && backgroundsLeftOut_ && !sameColumns) AddBackgrounds();
  if (summed_.IsEmpty()) summed_ = area;
  summed_.Union(area);
  if (counting_) {
    for (auto row = static_cast<size_t>(area.top); row < static_cast<size_t>(area.bottom); ++row) {
      // Until a row has weight its counts are 0, and any pixel may serve as its background.
      if (backgroundsLeftOut_ && rowWeights_[row] == 0) takesBackground_[row] = 1;
      // Raised now and not in `Flush`, so that `KeepsCounts` also reckons with the adds that wait.
      rowWeights_[row] += static_cast<uint32_t>(weight);
    }
  }

  // The bands of one pass join into one add.
  if (!waiting_.empty()) {
    WaitingAdd& last = waiting_.back();
    // Only the latest add is tried, which keeps the order of adds. Rows 0 to 16 followed by 16 to
    // 32 of the same frame, columns and weight become one add of rows 0 to 32.
    if (last.frame == frame && last.weight == weight && last.area.left == area.left && last.area.right == area.right &&
        last.area.bottom == area.top) {
      last.area.bottom = area.bottom;
      waitingRows_.Union(area);
      return;
    }
  }
  if (waiting_.size() == kMostWaitingAdds) Flush();
  if (waiting_.empty()) waitingRows_ = area;
  waiting_.push_back({frame, area, weight});
  waitingRows_.Union(area);
}

void AccumulationBuffer::Flush() {
  if (waiting_.empty()) return;
  // Each row lies in one strip, so a single thread handles its sums, background and flag, without
  // locks, and meets the adds in the order they were made.
  bands_.ForEachStrip(waitingRows_, [&](const Rect& strip) {
    for (const WaitingAdd& add : waiting_) {
      const int32_t end = std::min(strip.bottom, add.area.bottom);
      for (int32_t y = std::max(strip.top, add.area.top); y < end; ++y) AddWaitingRow(add, y);
    }
  });
  waiting_.clear();
  waitingRows_ = {};
}

void AccumulationBuffer::AddWaitingRow(const WaitingAdd& add, int32_t y) {
  const uint8_t* bytes = add.frame.Row(y) + add.area.left * kPixelBytes;
  if (!counting_) {
    HWY_DYNAMIC_DISPATCH(AddRow)(bytes, RowBytes(add.area), add.weight, &sums_[Offset(add.area.left, y)]);
    return;
  }
  const auto row = static_cast<size_t>(y);
  // The first add of a row that has no weight yet takes its background; the later ones count from it.
  if (takesBackground_[row] != 0) {
    // Takes the leftmost pixel of the added area. Any pixel would give the same sums; the choice
    // only decides how much of the row can be skipped.
    std::memcpy(&rowBackgrounds_[row], bytes, kPixelBytes);
    takesBackground_[row] = 0;
  }
  HWY_DYNAMIC_DISPATCH(CountRow)
  (bytes, RowBytes(add.area), static_cast<uint32_t>(add.weight), rowBackgrounds_[row],
   &counts_[Offset(add.area.left, y)]);
}

void AccumulationBuffer::Resolve(const SurfaceDesc& frame, const Rect& area, float weight) {
  Flush();
  const Rect shown = area.Intersection(summed_);
  // Written as a negation so that a NaN weight returns too. A frame of another size than the sum
  // is left untouched.
  if (!(weight > 0) || shown.IsEmpty() || bounds_ != frame.GetBounds()) return;
  bands_.ForEachStrip(shown, [&](const Rect& strip) {
    for (int32_t y = strip.top; y < strip.bottom; ++y) {
      uint8_t* bytes = frame.Row(y) + shown.left * kPixelBytes;
      const size_t at = Offset(shown.left, y);
      if (counting_) {
        HWY_DYNAMIC_DISPATCH(ResolveCountRow)(&counts_[at], RowBytes(shown), BackgroundCounts(y), weight, bytes);
      } else {
        HWY_DYNAMIC_DISPATCH(ResolveRow)(&sums_[at], RowBytes(shown), weight, bytes);
      }
    }
  });
}

size_t AccumulationBuffer::Offset(int32_t x, int32_t y) const {
  // Indexes elements, one for each byte of a frame with tightly packed rows: at a width of 100
  // pixels, x = 3 and y = 2 give 2 * 400 + 12 = 812.
  return static_cast<size_t>(y) * RowBytes(bounds_) + static_cast<size_t>(x) * kPixelBytes;
}

// The limit is 257, since 257 * 255 is exactly 65535: a row takes 257 passes of weight 1, and the
// next one calls for floats. NaN, negative and fractional weights are refused, and the range is
// checked first because the cast needs it.
bool AccumulationBuffer::KeepsCounts(const Rect& area, float weight) const {
  if (!(weight >= 0 && weight <= float{kMostCountedWeight}) || weight != std::floor(weight)) return false;
  const auto count = static_cast<uint32_t>(weight);
  return std::all_of(rowWeights_.begin() + area.top, rowWeights_.begin() + area.bottom,
                     [count](uint32_t added) { return added + count <= kMostCountedWeight; });
}

uint64_t AccumulationBuffer::BackgroundCounts(int32_t y) const {
  const auto row = static_cast<size_t>(y);
  uint64_t counts = 0;
  for (size_t i = 0; i < kPixelBytes; ++i) {
    const uint32_t byte = rowBackgrounds_[row] >> (8 * i) & 0xFF;
    // A lowest byte of 200 in a row of weight 3 puts 600 into the lowest 16 bits.
    counts |= uint64_t{static_cast<uint16_t>(byte * rowWeights_[row])} << (16 * i);
  }
  return counts;
}

void AccumulationBuffer::AddBackgrounds() {
  // The row weights already include the adds that wait, so their counts must be in before weight
  // times background is added. This also settles every flag in `takesBackground_`.
  Flush();
  for (int32_t y = summed_.top; y < summed_.bottom; ++y) {
    const uint64_t background = BackgroundCounts(y);
    uint16_t* counts = &counts_[Offset(summed_.left, y)];
    for (size_t i = 0; i < RowBytes(summed_); ++i) {
      counts[i] = static_cast<uint16_t>(counts[i] + (background >> (16 * (i % kPixelBytes))));
    }
  }
  // With backgrounds of 0, `CountRow` adds plain bytes and `ResolveCountRow` gets offsets of 0, so
  // neither needs a second path.
  std::fill(rowBackgrounds_.begin(), rowBackgrounds_.end(), 0u);
  backgroundsLeftOut_ = false;
}

void AccumulationBuffer::SwitchToFloats() {
  // Until the backgrounds are back in, the counts are only right modulo 2^16 and would convert to
  // wrong floats. Afterwards each is at most 65535, which a float holds exactly.
  AddBackgrounds();
  sums_.assign(countCount_, 0.0f);
  for (int32_t y = summed_.top; y < summed_.bottom; ++y) {
    const size_t at = Offset(summed_.left, y);
    std::copy_n(&counts_[at], RowBytes(summed_), &sums_[at]);
  }
  counts_.reset();
  countCount_ = 0;
  counting_ = false;
}

void AccumulationBuffer::MakeCounts() {
  // Fresh memory costs most where it is first written: the bands share that out too.
  countCount_ = RowBytes(bounds_) * static_cast<size_t>(bounds_.Height());
  // Left uninitialized on purpose: zeroing here would make the calling thread do all the first
  // writes.
  counts_ = std::make_unique_for_overwrite<uint16_t[]>(countCount_);
  bands_.ZeroFresh(std::as_writable_bytes(std::span(counts_.get(), countCount_)));
}

void AccumulationBuffer::ZeroCounts(const Rect& area) {
  bands_.ForEachStrip(area, [&](const Rect& strip) {
    for (int32_t y = strip.top; y < strip.bottom; ++y) {
      std::fill_n(&counts_[Offset(area.left, y)], RowBytes(area), uint16_t{0});
    }
  });
}

}  // namespace dioramix::raster
#endif
