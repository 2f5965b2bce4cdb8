/*
 * Draws clipped 32-bit blits, either at the same size or scaled by nearest pixel, averaging or
 * interpolation. A scaled blit goes strip by strip: each strip gathers a row of source pixels at
 * its own width, and `RowWriter` combines that row with the destination. Positions are worked out
 * from the whole `dstRect` and `srcRect`, never from the strip, so neighbouring strips meet
 * without a seam.
 */
#include "imaging/blit32.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "imaging/axis_map.h"
#include "imaging/row_kernels.h"

namespace dioramix {
namespace {

/// Scaled blits work down strips of at most this many columns, so that their row buffers fit on the stack.
constexpr int32_t kStripWidth = 2048;
using StripRow = std::array<uint32_t, kStripWidth>;

// An area 5000 columns wide gives strips of 2048, 2048 and 904; an empty one gives none.
template <class Action>
void ForEachStrip(const Rect& area, Action action) {
  for (Rect strip = area; strip.left < area.right; strip.left = strip.right) {
    strip.right = strip.left + std::min(area.right - strip.left, kStripWidth);
    action(strip);
  }
}

/// Combines source pixels with a row of the destination.
class RowWriter {
 public:
  RowWriter(const Blit32& blit, const Rect& area)
      : blit_(blit), left_(area.left), count_(static_cast<size_t>(area.Width())) {}

  // True when the source simply replaces the destination, which lets `DrawBilinearStrip` skip its
  // buffer.
  bool Copies() const { return !blit_.op && !blit_.useSrcAlpha && blit_.opacity == kFullWeight; }
  uint32_t* Row(int32_t y) const { return blit_.dst.Row<uint32_t>(y) + left_; }

  void Write(int32_t y, const uint32_t* source) const {
    uint32_t* row = Row(y);
    if (blit_.op) {
      for (size_t i = 0; i < count_; ++i) {
        // The operation comes first, and its result is then blended in by its own alpha, not by
        // that of the source pixel.
        const uint32_t incoming = blit_.op(source[i], row[i]);
        row[i] = BlendPixel(row[i], incoming, WeightOf(incoming));
      }
    } else if (blit_.useSrcAlpha) {
      kernels_.blendByAlpha(row, source, count_, blit_.opacity, false);
    } else if (blit_.opacity < kFullWeight) {
      kernels_.blend(row, row, source, count_, blit_.opacity);
    } else {
      // The source may be a row of the destination itself, so the ranges may overlap.
      std::memmove(row, source, count_ * sizeof(uint32_t));
    }
  }

  /// When a smooth blit blends, it does so from the operation's result toward the source. Stored scenes rely on it.
  void WriteSmoothed(int32_t y, const uint32_t* source) const {
    // With no operation, or with nothing to blend, this is an ordinary `Write`.
    if (!blit_.op || (!blit_.useSrcAlpha && blit_.opacity == kFullWeight)) return Write(y, source);
    uint32_t* row = Row(y);
    for (size_t i = 0; i < count_; ++i)
      row[i] = BlendPixel(blit_.op(source[i], row[i]), source[i], WeightOf(source[i]));
  }

 private:
  uint32_t WeightOf(uint32_t pixel) const {
    return blit_.useSrcAlpha ? ScaleWeight(AlphaOf(pixel), blit_.opacity) : blit_.opacity;
  }

  const Blit32& blit_;
  const RowKernels& kernels_ = BestKernels();
  int32_t left_;
  size_t count_;
};

/// Draws a strip in which each row comes from one source row, by `resample(out, source row)`.
template <class Resample, class Write>
void DrawFromNearestRows(const Blit32& blit, const Rect& strip, Resample resample, Write write) {
  const AxisMap rows = AxisMap::Rows(blit.dstRect, blit.srcRect);
  const RowWriter writer(blit, strip);
  StripRow samples;
  // No source row is -1, so the first pass always fills `samples`.
  int32_t sampledRow = -1;
  for (int32_t y = strip.top; y < strip.bottom; ++y) {
    const int32_t row = rows.Pixel(y, blit.src.height);
    // `exchange` stores the new row and gives back the old one, so a source row that repeats is
    // resampled once: at three times the height, once for three rows.
    if (std::exchange(sampledRow, row) != row) resample(samples.data(), blit.src.Row<uint32_t>(row));
    (writer.*write)(y, samples.data());
  }
}

void DrawNearestStrip(const Blit32& blit, const Rect& strip) {
  const AxisMap map = AxisMap::Columns(blit.dstRect, blit.srcRect);
  const int32_t count = strip.Width();
  std::array<int32_t, kStripWidth> columns;
  // The columns are the same for each row, so they are looked up once for the strip. At double
  // width they run 0, 0, 1, 1, 2, 2.
  for (int32_t i = 0; i < count; ++i) columns[i] = map.Pixel(strip.left + i, blit.src.width);

  const auto resample = [&](uint32_t* out, const uint32_t* row) {
    for (int32_t i = 0; i < count; ++i) out[i] = row[columns[i]];
  };
  DrawFromNearestRows(blit, strip, resample, &RowWriter::Write);
}

// Averages along the columns only; rows are still picked by nearest position. Ten source columns
// drawn over four have edges at 0, 2.5, 5, 7.5 and 10, rounded up to 0, 3, 5, 8 and 10, so the
// runs are 3, 2, 3 and 2 columns long and none is counted twice.
void DrawAveragedStrip(const Blit32& blit, const Rect& strip) {
  const AxisMap map = AxisMap::Columns(blit.dstRect, blit.srcRect);
  const auto columnAtOrAfter = [&](int32_t x) {
    return (map.Position(x) + AxisMap::kOne - 1) >> AxisMap::kFractionBits;
  };
  const int32_t count = strip.Width();
  std::array<int32_t, kStripWidth> firsts;
  std::array<int32_t, kStripWidth> lengths;
  int32_t maxLength = 1;
  for (int32_t i = 0; i < count; ++i) {
    const int64_t first = std::clamp<int64_t>(columnAtOrAfter(strip.left + i), 0, blit.src.width - 1);
    // The lower bound of `first + 1` gives each pixel at least one column, even when the step is
    // below one or the position lies outside the source.
    const int64_t end = std::clamp<int64_t>(columnAtOrAfter(strip.left + i + 1), first + 1, blit.src.width);
    firsts[i] = static_cast<int32_t>(first);
    lengths[i] = static_cast<int32_t>(end - first);
    maxLength = std::max(maxLength, lengths[i]);
  }

  const auto resample = [&](uint32_t* out, const uint32_t* row) {
    BestKernels().average(out, row, firsts.data(), lengths.data(), static_cast<size_t>(count), maxLength);
  };
  DrawFromNearestRows(blit, strip, resample, &RowWriter::WriteSmoothed);
}

/// The rows of the source, widened to the columns of a strip. The last two are kept: one even and one odd.
class MagnifiedRows {
 public:
  // Interpolation needs a source pixel on both sides, so columns before the first pixel or from
  // the last one on are left out. Four pixels drawn over eight columns have positions 0, 0.5 and
  // so on to 3.5; those from 3 up are cut, which leaves `end_` at 6.
  MagnifiedRows(const Blit32& blit, const Rect& strip) : src_(blit.src), count_(strip.Width()) {
    const AxisMap map = AxisMap::Columns(blit.dstRect, blit.srcRect);
    while (begin_ < count_ && map.Position(strip.left + begin_) < 0) ++begin_;
    end_ = count_;
    while (end_ > begin_ && map.Position(strip.left + end_ - 1) >= (src_.width - 1) * AxisMap::kOne) --end_;
    start_ = map.Position(strip.left + begin_);
    step_ = static_cast<uint32_t>(map.Step());
  }

  const uint32_t* Get(int32_t y) {
    // Two neighbouring rows never share a slot, so the pointers to the upper and lower row hold
    // together. One row further down, the old lower row serves as the upper one without being
    // widened again.
    Slot& slot = slots_[y % 2];
    if (std::exchange(slot.y, y) != y) Magnify(slot.pixels.data(), src_.Row<uint32_t>(y));
    return slot.pixels.data();
  }

 private:
  struct Slot {
    StripRow pixels;
    int32_t y = -1;
  };

  void Magnify(uint32_t* out, const uint32_t* row) const {
    std::fill(out, out + begin_, row[0]);
    std::fill(out + end_, out + count_, row[src_.width - 1]);
    // With no column in between, `start_` may lie outside the source and must not be used.
    if (begin_ == end_) return;
    // The kernel's positions have `kPositionFractionBits` fraction bits, so 16.16 values are
    // scaled up to match.
    constexpr uint64_t kFiner = (1 << kPositionFractionBits) / AxisMap::kOne;
    BestKernels().interpolate(out + begin_, row, static_cast<size_t>(end_ - begin_),
                              static_cast<uint64_t>(start_) * kFiner, step_ * kFiner);
  }

  const SurfaceDesc& src_;
  int32_t count_;
  /// The strip's columns that lie between two source pixels; the others repeat the source's edges.
  int32_t begin_ = 0;
  int32_t end_ = 0;
  int64_t start_ = 0;  ///< The source position of `begin_`.
  uint32_t step_ = 0;
  Slot slots_[2];
};

void DrawBilinearStrip(const Blit32& blit, const Rect& strip) {
  const RowKernels& kernels = BestKernels();
  const AxisMap rows = AxisMap::Rows(blit.dstRect, blit.srcRect);
  const RowWriter writer(blit, strip);
  MagnifiedRows magnified(blit, strip);
  StripRow samples;
  for (int32_t y = strip.top; y < strip.bottom; ++y) {
    const int32_t upper = rows.Pixel(y, blit.src.height);
    // On the last source row both are the same row, so the blend leaves it as it is.
    const int32_t lower = std::min(upper + 1, blit.src.height - 1);
    // Keeps the top eight of the sixteen fraction bits: position 2.75 is 0x2C000, which gives
    // 0xC0, or 192 of 256. Positions above the source count as 0, so its first row repeats there.
    const auto fraction = static_cast<uint32_t>(std::max<int64_t>(rows.Position(y), 0) >> 8 & 0xFF);
    uint32_t* out = writer.Copies() ? writer.Row(y) : samples.data();
    kernels.blend(out, magnified.Get(upper), magnified.Get(lower), static_cast<size_t>(strip.Width()), fraction);
    if (!writer.Copies()) writer.WriteSmoothed(y, out);
  }
}

}  // namespace

// Steps through both rectangles together, so `srcRect` must be as large as `area`.
void BlitSameSize32(const Blit32& blit) {
  const RowWriter writer(blit, blit.area);
  for (int32_t row = 0; row < blit.area.Height(); ++row) {
    writer.Write(blit.area.top + row, blit.src.Row<uint32_t>(blit.srcRect.top + row) + blit.srcRect.left);
  }
}

void BlitScaled32(const Blit32& blit) {
  ForEachStrip(blit.area, [&](const Rect& strip) { DrawNearestStrip(blit, strip); });
}

void BlitScaledSmooth32(const Blit32& blit) {
  // The width alone decides: a blit that gets wider interpolates even if it gets lower, and one of
  // unchanged width takes the averaging path with runs of one column.
  const bool grows = AxisMap::Columns(blit.dstRect, blit.srcRect).Step() < AxisMap::kOne;
  ForEachStrip(blit.area, [&](const Rect& strip) { (grows ? DrawBilinearStrip : DrawAveragedStrip)(blit, strip); });
}

}  // namespace dioramix
