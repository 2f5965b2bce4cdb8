#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

#include "foundation/rect.h"

namespace dioramix::raster {

/// Some strips of a clip, from the `first` to the `last`; empty if the first comes after the last.
struct StripRange {
  int32_t first = 0;
  int32_t last = -1;

  void Add(const StripRange& other) {
    first = std::min(first, other.first);
    last = std::max(last, other.last);
  }
  static constexpr StripRange None() { return {INT32_MAX, -1}; }
};

/// The rows of a clip that one band takes: strips of `kHeight` rows, every `Step()`-th from the `first`. Most draws
/// cover a small part of the frame, which strips share out better than one run of rows for each band would. A strip is
/// tall enough that a small draw reaches one band or two: each band that it reaches reads its corners and records from
/// another processor's cache, and sets up again the triangles that cross into its rows.
struct RowStrips {
  static constexpr int kHeightBits = 6;
  static constexpr int32_t kHeight = 1 << kHeightBits;

  int32_t first = 0;
  int32_t mask = 0;  ///< The number of bands, a power of two, less one.

  int32_t Step() const { return mask + 1; }

  /// The strips of `clip`, this band's or not.
  static int32_t CountOf(const Rect& clip) {
    return clip.bottom > clip.top ? (clip.bottom - clip.top + kHeight - 1) >> kHeightBits : 0;
  }

  /// The strips of `clip` that its rows from `top` up to `end` lie in.
  static StripRange OfRows(const Rect& clip, int32_t top, int32_t end) {
    return {(top - clip.top) >> kHeightBits, (end - 1 - clip.top) >> kHeightBits};
  }

  /// Whether any strip of `range` is one of these.
  bool TakesAny(const StripRange& range) const {
    return range.first <= range.last && range.first + ((first - range.first) & mask) <= range.last;
  }

  /// Whether row `y` of `clip` is in one of these strips.
  bool Holds(const Rect& clip, int32_t y) const { return ((y - clip.top) >> kHeightBits & mask) == first; }

  /// The strip of `clip` that holds row `y`, or the nearest one; the first for NaN.
  static int32_t At(const Rect& clip, float y) {
    const float offset = (y - static_cast<float>(clip.top)) / kHeight;
    const int32_t last = CountOf(clip) - 1;
    return offset >= 0 ? (offset < static_cast<float>(last) ? static_cast<int32_t>(offset) : last) : 0;
  }

  /// Calls `use(strip)` for each of this band's strips of `clip`, from the top.
  template <class Use>
  void ForEach(const Rect& clip, Use use) const {
    ForEachAmong(clip, 0, CountOf(clip) - 1, use);
  }

  /// The same for those among the strips `from` to `to` of `clip`.
  template <class Use>
  void ForEachAmong(const Rect& clip, int32_t from, int32_t to, Use use) const {
    for (int32_t strip = from + ((first - from) & mask); strip <= to; strip += Step()) {
      const int32_t top = clip.top + strip * kHeight;
      use(Rect{clip.left, top, clip.right, std::min(top + kHeight, clip.bottom)});
    }
  }
};

}  // namespace dioramix::raster
