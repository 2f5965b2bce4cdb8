/*
 * Reduces a picture to a few colours by cutting the colour cube into boxes. The pixels are first
 * counted into coarse cells, whose running totals give the statistics of a box at a fixed cost.
 * The box with the largest variance is then cut again and again, until there are enough boxes or
 * none is left to cut. Finally each pixel takes the mean colour of the box its cell lies in. The
 * totals must be complete before the first cut, and the means come from the original pixels.
 */
#include "scene/objects/color_quantizer.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "imaging/pixel_math.h"

namespace dioramix {
namespace {

/// Cells along one axis of the colour cube: 32, and an empty cell 0 that spares the sums a special case.
constexpr int kSide = 33;
constexpr int kCellCount = kSide * kSide * kSide;
constexpr int kRed = 0, kGreen = 1, kBlue = 2;

using Channels = std::array<int, 3>;

constexpr Channels ChannelsOf(uint32_t pixel) {
  return {static_cast<int>(RedOf(pixel)), static_cast<int>(GreenOf(pixel)), static_cast<int>(BlueOf(pixel))};
}

constexpr int CellIndex(int red, int green, int blue) { return (red * kSide + green) * kSide + blue; }

// Eight neighbouring levels share a cell, and the added 1 keeps cell 0 empty: levels 0 to 7 go to
// cell 1, and 248 to 255 to cell 32.
constexpr int CellOf(uint32_t pixel) {
  const Channels color = ChannelsOf(pixel);
  return CellIndex(color[kRed] / 8 + 1, color[kGreen] / 8 + 1, color[kBlue] / 8 + 1);
}

/// The statistics of a set of colours.
struct Moments {
  int64_t count = 0;
  std::array<int64_t, 3> sum{};
  // Unlike the integer sums, a float can round beyond 2^24, which 87 white pixels exceed, so
  // variances are approximate for larger pictures.
  float sumOfSquares = 0;

  friend Moments operator+(const Moments& a, const Moments& b) {
    return {a.count + b.count,
            {a.sum[0] + b.sum[0], a.sum[1] + b.sum[1], a.sum[2] + b.sum[2]},
            a.sumOfSquares + b.sumOfSquares};
  }
  friend Moments operator-(const Moments& a, const Moments& b) {
    return {a.count - b.count,
            {a.sum[0] - b.sum[0], a.sum[1] - b.sum[1], a.sum[2] - b.sum[2]},
            a.sumOfSquares - b.sumOfSquares};
  }

  /// The part of `sumOfSquares` that the mean colour accounts for.
  float Explained() const {
    float squaredLength = 0;
    for (int64_t channel : sum) squaredLength += static_cast<float>(channel) * static_cast<float>(channel);
    // Needs a count above zero. BestCut skips empty halves, and Partition measures only boxes that
    // such a cut produced.
    return squaredLength / static_cast<float>(count);
  }

  uint32_t MeanColor() const {
    // Reached when there are no pixels at all, since a cut never leaves an empty box.
    if (count == 0) return 0;
    return static_cast<uint32_t>(sum[kRed] / count << 16 | sum[kGreen] / count << 8 | sum[kBlue] / count);
  }
};

/// The cells above `low` up to and including `high`.
struct Box {
  Channels low{};
  Channels high{kSide - 1, kSide - 1, kSide - 1};
  float variance = 0;

  int Volume() const { return (high[0] - low[0]) * (high[1] - low[1]) * (high[2] - low[2]); }
};

/// A summed-volume table over the colour cube: gives the moments of any box from its eight corners.
class Histogram {
 public:
  explicit Histogram(std::span<const uint32_t> pixels) : cells_(kCellCount) {
    for (uint32_t pixel : pixels) {
      const auto [r, g, b] = ChannelsOf(pixel);
      Moments& cell = cells_[CellOf(pixel)];
      cell = cell + Moments{1, {r, g, b}, static_cast<float>(r * r + g * g + b * b)};
    }
    Accumulate();
  }

  Moments Sum(const Box& box) const {
    const auto [r0, g0, b0] = box.low;
    const auto [r1, g1, b1] = box.high;
    // The sign flips with each low corner: what lies below one bound is subtracted, and what was
    // thereby subtracted twice is added back. A low of 0 reads the empty cells, which stay zero.
    return At(r1, g1, b1) - At(r1, g1, b0) - At(r1, g0, b1) + At(r1, g0, b0) -  //
           At(r0, g1, b1) + At(r0, g1, b0) + At(r0, g0, b1) - At(r0, g0, b0);
  }

  float Variance(const Box& box) const {
    // A single cell cannot be cut, so it counts as having no variance even if its colours differ
    // slightly.
    if (box.Volume() <= 1) return 0;
    const Moments moments = Sum(box);
    return moments.sumOfSquares - moments.Explained();
  }

 private:
  const Moments& At(int red, int green, int blue) const { return cells_[CellIndex(red, green, blue)]; }

  // Works in place: a cell's own count is read before its total replaces it, and the plane for the
  // previous red is already complete. The line runs along blue, and the area adds up the lines
  // over green.
  void Accumulate() {
    for (int r = 1; r < kSide; ++r) {
      std::array<Moments, kSide> area{};
      for (int g = 1; g < kSide; ++g) {
        Moments line;
        for (int b = 1; b < kSide; ++b) {
          line = line + At(r, g, b);
          area[b] = area[b] + line;
          cells_[CellIndex(r, g, b)] = At(r - 1, g, b) + area[b];
        }
      }
    }
  }

  std::vector<Moments> cells_;
};

struct Cut {
  int axis;
  int position;
};

/// The cut that lowers the variance most and leaves colours on both sides. Ties go to red, then to green.
std::optional<Cut> BestCut(const Histogram& histogram, const Box& box) {
  const Moments whole = histogram.Sum(box);
  std::optional<Cut> best;
  float bestGain = 0;
  for (int axis : {kRed, kGreen, kBlue}) {
    Box lowerBox = box;
    for (int position = box.low[axis] + 1; position < box.high[axis]; ++position) {
      lowerBox.high[axis] = position;
      const Moments lower = histogram.Sum(lowerBox);
      const Moments upper = whole - lower;
      // An empty half would divide zero by zero in Explained and waste a colour on a box without
      // pixels.
      if (lower.count == 0 || upper.count == 0) continue;
      // The sum of squares is the same for every cut, so the largest explained part means the
      // least remaining variance. One black and one white pixel give 0 + 195075 at all 31 red
      // positions, and the first is kept.
      const float gain = lower.Explained() + upper.Explained();
      if (gain > bestGain) {
        bestGain = gain;
        best = Cut{axis, position};
      }
    }
  }
  return best;
}

std::vector<Box> Partition(const Histogram& histogram, size_t boxCount) {
  std::vector<Box> boxes(1);
  // The first box is tried without looking at its variance, which is still 0.
  for (auto widest = boxes.begin(); boxes.size() < boxCount;) {
    if (const std::optional<Cut> cut = BestCut(histogram, *widest)) {
      Box upper = *widest;
      // The lower box includes the cut position and the upper one excludes it, so no cell is
      // shared or lost.
      widest->high[cut->axis] = upper.low[cut->axis] = cut->position;
      widest->variance = histogram.Variance(*widest);
      upper.variance = histogram.Variance(upper);
      // This may move the boxes in memory and leave the iterator invalid; it is set anew before
      // its next use.
      boxes.push_back(upper);
    } else {
      // All its colours lie in one cell. Without the reset, the same box would be picked forever.
      widest->variance = 0;
    }
    widest = std::max_element(boxes.begin(), boxes.end(),
                              [](const Box& a, const Box& b) { return a.variance < b.variance; });
    if (widest->variance <= 0) break;
  }
  return boxes;
}

}  // namespace

void ReduceColors(std::span<uint32_t> pixels, int32_t colorCount) {
  // Also keeps a negative count from becoming a huge size when it is passed to Partition.
  if (colorCount < 1) return;
  const Histogram histogram(pixels);

  std::vector<uint32_t> colorOfCell(kCellCount);
  for (const Box& box : Partition(histogram, colorCount)) {
    const uint32_t color = histogram.Sum(box).MeanColor();
    for (int r = box.low[kRed] + 1; r <= box.high[kRed]; ++r) {
      for (int g = box.low[kGreen] + 1; g <= box.high[kGreen]; ++g) {
        for (int b = box.low[kBlue] + 1; b <= box.high[kBlue]; ++b) colorOfCell[CellIndex(r, g, b)] = color;
      }
    }
  }
  // The boxes cover every cell from 1 to 32 on each axis, so any pixel finds its colour here.
  for (uint32_t& pixel : pixels) pixel = colorOfCell[CellOf(pixel)];
}

}  // namespace dioramix
