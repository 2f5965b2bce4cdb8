#include "outside/rasterizer/triangle_fill.h"

#include <array>
#include <bit>
#include <cstring>

#include "outside/rasterizer/simd_targets.h"
#define HWY_TARGET_INCLUDE "outside/rasterizer/triangle_fill.cpp"
#include <hwy/foreach_target.h>

#include "outside/rasterizer/early_depth-inl.h"
#include "outside/rasterizer/triangle_setup-inl.h"

HWY_BEFORE_NAMESPACE();
namespace dioramix::raster::HWY_NAMESPACE {
namespace {

// A triangle that fits a block of 8 x 8 pixels is *small*. The small triangles of a batch are traversed together, one
// in each lane; a large one is traversed alone, with a pixel in each lane.
constexpr int kBlockBits = 3;
constexpr int32_t kBlockSide = 1 << kBlockBits;
constexpr int32_t kRowsPerWord = 32 / kBlockSide;

template <class T>
using LaneArray = std::array<T, kLanes>;

template <class V>
HWY_INLINE auto ToArray(V lanes) {
  LaneArray<hn::TFromV<V>> values;
  StoreLanes(lanes, values.data());
  return values;
}

/// Gives each lane the planes of the triangle that `lanes` names for it.
template <class Lookup>
HWY_INLINE Planes Select(const Planes& planes, Lookup lanes) {
  return {hn::TableLookupLanes(planes.value, lanes), hn::TableLookupLanes(planes.perX, lanes),
          hn::TableLookupLanes(planes.perY, lanes)};
}

/// The signed distance, times its length, from the edge between two corners; inside where it is not negative.
struct EdgeFunction {
  Ints value, perX, perY;

  /// Evaluated at the top left pixel of the bounds. The lanes of large triangles overflow.
  static HWY_INLINE EdgeFunction Of(const TriangleBatch& batch, size_t from, size_t to) {
    const SnappedTriangles& t = batch.triangles;
    const Ints dx = t.x[to] - t.x[from];
    const Ints dy = t.y[to] - t.y[from];
    const IntMask topOrLeft = hn::Or(dy < Splat(0), hn::And(dy == Splat(0), dx > Splat(0)));
    const Ints value = WrappingCross(dx, dy, batch.bounds.left * Splat(kSubpixels) - t.x[from],
                                     batch.bounds.top * Splat(kSubpixels) - t.y[from]);
    return {value - hn::IfThenZeroElse(topOrLeft, Splat(1)), dy * Splat(-kSubpixels), dx * Splat(kSubpixels)};
  }
};

/// For each small triangle, the pixels that it covers in the block at the top left of its bounds: bit 8 y + x.
struct Blocks {
  LaneArray<uint32_t> upper, lower;
  uint64_t coveringLanes;

  uint64_t operator[](size_t lane) const { return uint64_t{lower[lane]} << 32 | upper[lane]; }
};

/// The blocks of the triangles of `small`, in the rows that the call fills.
HWY_INLINE Blocks CoverBlocks(const TriangleBatch& batch, IntMask small, const DrawCall& call) {
  const Ints widths = hn::IfThenElseZero(small, batch.bounds.right - batch.bounds.left);
  const Ints heights = hn::IfThenElseZero(small, batch.bounds.bottom - batch.bounds.top);
  const int32_t columns = hn::GetLane(hn::MaxOfLanes(kInt, widths));
  const int32_t rows = hn::GetLane(hn::MaxOfLanes(kInt, heights));
  const Words withinWidth = (Splat(1u) << AsWords(widths)) - Splat(1u);

  EdgeFunction a = EdgeFunction::Of(batch, 0, 1), b = EdgeFunction::Of(batch, 1, 2), c = EdgeFunction::Of(batch, 2, 0);
  const RowStrips& strips = call.strips;
  const Ints fromClip = batch.bounds.top - Splat(call.clip.top);
  Words halves[2] = {Splat(0u), Splat(0u)};
  for (int32_t y = 0; y < rows; ++y) {
    Ints atA = a.value, atB = b.value, atC = c.value;
    Words outside = Splat(0u);
    Words column = Splat(1u);
    for (int32_t x = 0; x < columns; ++x) {
      outside = hn::OrAnd(outside, AsWords(hn::BroadcastSignBit(hn::Or3(atA, atB, atC))), column);
      column = column + column;
      atA = atA + a.perX, atB = atB + b.perX, atC = atC + c.perX;
    }
    IntMask filled = Splat(y) < heights;
    if (strips.Step() > 1) {
      const Ints strip = hn::ShiftRight<RowStrips::kHeightBits>(fromClip + Splat(y));
      filled = hn::And(filled, (strip & Splat(strips.mask)) == Splat(strips.first));
    }
    const Words row = hn::IfThenElseZero(hn::RebindMask(kWord, filled), hn::AndNot(outside, withinWidth));
    halves[y / kRowsPerWord] = halves[y / kRowsPerWord] | hn::ShiftLeftSame(row, y % kRowsPerWord * kBlockSide);
    a.value = a.value + a.perY, b.value = b.value + b.perY, c.value = c.value + c.perY;
  }

  return {ToArray(halves[0]), ToArray(halves[1]), MaskBits(AsInts(halves[0] | halves[1]) != Splat(0))};
}

/// Covered pixels of small triangles, in order, each as its lane x 64 + its bit in the block.
class BlockPixels {
 public:
  HWY_INLINE void Add(size_t lane, uint64_t block) {
    const auto tag = static_cast<int32_t>(lane << (2 * kBlockBits));
    int32_t* next = pixels_ + count_;
    count_ += static_cast<size_t>(std::popcount(block));
    // Writing a few too many costs less than a mispredicted branch; the last bit spares the test for zero too.
    constexpr uint64_t kLastBit = uint64_t{1} << 63;
    do {
#pragma GCC unroll 4
      for (int i = 0; i < 4; ++i, block &= block - 1) *next++ = tag + std::countr_zero(block | kLastBit);
    } while (block != 0);
  }

  /// Moves them to the draw's fragments, but for those sure to fail the depth test.
  HWY_INLINE void Emit(const TriangleBatch& batch, DrawCall& call) {
    StoreLanes(Splat(0), pixels_ + count_);
    // The test costs a gather for each vector. A draw whose first tests drop nothing, such as that of one convex body,
    // is unlikely to hide much of itself later.
    constexpr uint32_t kTrialVectors = 64;
    const bool testsEarly = TestsEarly(call.target) && (call.earlyTests < kTrialVectors || call.earlyDrops > 0);
    for (size_t i = 0; i < count_; i += kLanes) {
      call.MakeRoom();
      call.fragments.count +=
          Interpolate(batch, LoadLanes(pixels_ + i), std::min(kLanes, count_ - i), testsEarly, call);
    }
    count_ = 0;
  }

 private:
  /// Answers how many fragments it added.
  static HWY_INLINE size_t Interpolate(const TriangleBatch& batch, Ints pixels, size_t count, bool testsEarly,
                                       DrawCall& call) {
    const auto intLanes = hn::IndicesFromVec(kInt, hn::ShiftRight<2 * kBlockBits>(pixels));
    const auto lanes = hn::IndicesFromVec(kFloat, hn::ShiftRight<2 * kBlockBits>(pixels));
    const Ints inBlock = Splat(kBlockSide - 1);
    const Ints x = hn::TableLookupLanes(batch.bounds.left, intLanes) + (pixels & inBlock);
    const Ints y = hn::TableLookupLanes(batch.bounds.top, intLanes) + (hn::ShiftRight<kBlockBits>(pixels) & inBlock);
    const Floats dx = ToFloats(x) - hn::TableLookupLanes(batch.originX, lanes);
    const Floats dy = ToFloats(y) - hn::TableLookupLanes(batch.originY, lanes);
    const Floats w = Evaluate(Select(batch.planes[kW], lanes), dx, dy);

    IntMask kept = hn::FirstN(kInt, count);
    if (testsEarly) kept = MayPassDepth(call.target, x, y, w, kept);
    const size_t keptCount = hn::CountTrue(kInt, kept);
    call.earlyTests += testsEarly;
    call.earlyDrops += static_cast<uint32_t>(count - keptCount);
    const bool packs = keptCount != count;
    const auto pack = [&](auto values) HWY_ATTR __attribute__((always_inline)) {
      return packs ? CompressLanes(values, hn::RebindMask(hn::DFromV<decltype(values)>(), kept)) : values;
    };

    Fragments& out = call.fragments;
    const size_t at = out.count;
    StoreLanes(pack(hn::ShiftLeft<Fragments::kRowShift>(AsWords(y)) | AsWords(x)), &out.place[at]);
    StoreLanes(Splat(1u), &out.runLength[at]);
    StoreLanes(pack(w), &out.varyings[kW][at]);
    for (size_t v = call.shading.FirstVarying(), end = call.shading.EndVarying(); v < end; ++v) {
      StoreLanes(pack(Evaluate(Select(batch.planes[v], lanes), dx, dy)), &out.varyings[v][at]);
    }
    return keptCount;
  }

  int32_t pixels_[kLanes * kBlockSide * kBlockSide + kLanes];
  size_t count_ = 0;
};

constexpr hn::ScalableTag<double> kDouble;
constexpr size_t kRowLanes = hn::MaxLanes(kDouble);
using Doubles = hn::Vec<hn::ScalableTag<double>>;

/// Where one edge of a large triangle cuts the rows. Its numbers are whole and below 2^53, so doubles are exact.
class EdgeCut {
 public:
  EdgeCut(Point from, Point to) {
    const int64_t dx = to.x - from.x;
    const int64_t dy = to.y - from.y;
    atOrigin_ = static_cast<double>(dy * from.x - dx * from.y - (dy > 0 ? 1 : 0));
    perRow_ = static_cast<double>(dx * kSubpixels);
    perColumn_ = static_cast<double>(dy * kSubpixels);
  }

  /// Narrows the columns from `left` up to `right` to those inside. The bounds have seen to a level edge.
  HWY_INLINE void Narrow(Doubles rows, Doubles& left, Doubles& right) const {
    if (perColumn_ == 0) return;
    const Doubles cut = (hn::Set(kDouble, atOrigin_) + hn::Set(kDouble, perRow_) * rows) / hn::Set(kDouble, perColumn_);
    const auto onRight = hn::Set(kDouble, perColumn_) > hn::Zero(kDouble);
    right = hn::IfThenElse(onRight, hn::Min(right, hn::Floor(cut) + hn::Set(kDouble, 1)), right);
    left = hn::IfThenElse(onRight, left, hn::Max(left, hn::Ceil(cut)));
  }

 private:
  double atOrigin_, perRow_, perColumn_;
};

constexpr int32_t kBandRows = 32;

/// The span that a large triangle covers in each of some rows.
struct Band {
  int32_t left[kBandRows], right[kBandRows];
  uint32_t coveredRows;  ///< A bit for each span that is not empty.
};

HWY_INLINE Band CutBand(const EdgeCut (&edges)[3], const Rect& area) {
  constexpr hn::Rebind<int32_t, hn::ScalableTag<double>> kColumn;
  Band band;
  band.coveredRows = 0;
  for (int32_t row = 0; row < area.bottom - area.top; row += int32_t{kRowLanes}) {
    const Doubles rows = hn::Set(kDouble, area.top + row) + hn::Iota(kDouble, 0);
    Doubles left = hn::Set(kDouble, area.left);
    Doubles right = hn::Set(kDouble, area.right);
#pragma GCC unroll 3
    for (const EdgeCut& edge : edges) edge.Narrow(rows, left, right);
    hn::StoreU(hn::DemoteTo(kColumn, left), kColumn, &band.left[row]);
    hn::StoreU(hn::DemoteTo(kColumn, right), kColumn, &band.right[row]);

    uint8_t covered[8] = {};
    hn::StoreMaskBits(kDouble, hn::And(left < right, rows < hn::Set(kDouble, area.bottom)), covered);
    band.coveredRows |= uint32_t{covered[0]} << row;
  }
  return band;
}

/// One lane of a batch, spread over all lanes.
class LargeTriangle {
 public:
  HWY_INLINE LargeTriangle(const TriangleBatch& batch, size_t lane, DrawCall& call)
      : batch_(batch),
        lane_(lane),
        call_(call),
        firstVarying_(call.shading.FirstVarying()),
        endVarying_(call.shading.EndVarying()) {
    const auto lanes = hn::IndicesFromVec(kFloat, Splat(static_cast<int32_t>(lane)));
    originX_ = hn::TableLookupLanes(batch.originX, lanes);
    originY_ = hn::TableLookupLanes(batch.originY, lanes);
    planes_[kW] = Select(batch.planes[kW], lanes);
    for (size_t v = firstVarying_; v < endVarying_; ++v) planes_[v] = Select(batch.planes[v], lanes);
  }

  HWY_INLINE void Emit() {
    const EdgeCut edges[3] = {{Corner(0), Corner(1)}, {Corner(1), Corner(2)}, {Corner(2), Corner(0)}};
    const RectLanes& lanes = batch_.bounds;
    const Rect bounds = {Own(lanes.left), Own(lanes.top), Own(lanes.right), Own(lanes.bottom)};
    const auto emitRows = [&](int32_t top, int32_t bottom) HWY_ATTR {
      const Band band = CutBand(edges, {bounds.left, top, bounds.right, bottom});
      // Most spans are short, and each lies in a cache line of its own: ask for all of them before waiting for one.
      for (uint32_t rows = band.coveredRows; rows != 0; rows &= rows - 1) {
        const int32_t row = std::countr_zero(rows);
        call_.target.Prefetch(band.left[row], top + row);
      }
      for (uint32_t rows = band.coveredRows; rows != 0; rows &= rows - 1) {
        const int32_t row = std::countr_zero(rows);
        EmitSpan(top + row, band.left[row], band.right[row]);
      }
    };
    const auto emitBetween = [&](int32_t top, int32_t bottom) HWY_ATTR {
      for (; top < bottom; top += kBandRows) emitRows(top, std::min(top + kBandRows, bottom));
    };
    const RowStrips& strips = call_.strips;
    if (strips.Step() == 1) return emitBetween(bounds.top, bounds.bottom);
    const Rect& clip = call_.clip;
    strips.ForEachAmong(clip, RowStrips::At(clip, static_cast<float>(bounds.top)),
                        RowStrips::At(clip, static_cast<float>(bounds.bottom - 1)), [&](const Rect& strip) HWY_ATTR {
                          emitBetween(std::max(strip.top, bounds.top), std::min(strip.bottom, bounds.bottom));
                        });
  }

 private:
  HWY_INLINE int32_t Own(const Ints& lanes) const {
    int32_t value;
    std::memcpy(&value, reinterpret_cast<const std::byte*>(&lanes) + lane_ * sizeof value, sizeof value);
    return value;
  }
  HWY_INLINE Point Corner(size_t i) const { return {Own(batch_.triangles.x[i]), Own(batch_.triangles.y[i])}; }

  /// Whether a vector of pixels is sure to fail the depth test, and so need not be shaded.
  HWY_INLINE bool IsHidden(int32_t x, int32_t y, size_t length, Floats w) const {
    const MergeTarget& target = call_.target;
    if (!target.testDepth || x + int32_t{kLanes} > target.depth.width) return false;
    const FloatMask passed = w + Splat(target.depthOffset) >= LoadLanes(target.depth.Row<float>(y) + x);
    return hn::AllFalse(kFloat, hn::And(passed, hn::FirstN(kFloat, length)));
  }

  HWY_INLINE void EmitSpan(int32_t y, int32_t left, int32_t right) {
    Fragments& out = call_.fragments;
    const Floats dy = Splat(static_cast<float>(y)) - originY_;
    for (int32_t x = left; x < right; x += int32_t{kLanes}) {
      const size_t length = std::min(kLanes, static_cast<size_t>(right - x));
      const Floats dx = ToFloats(Splat(x) + hn::Iota(kInt, 0)) - originX_;
      const Floats w = Evaluate(planes_[kW], dx, dy);
      if (IsHidden(x, y, length, w)) continue;

      call_.MakeRoom();
      const size_t at = out.count;
      out.count = at + length;
      out.place[at] = Fragments::Place(x, y);
      out.runLength[at] = static_cast<uint32_t>(length);
      StoreLanes(w, &out.varyings[kW][at]);
      for (size_t v = firstVarying_, end = endVarying_; v < end; ++v) {
        StoreLanes(Evaluate(planes_[v], dx, dy), &out.varyings[v][at]);
      }
    }
  }

  const TriangleBatch& batch_;
  const size_t lane_;
  DrawCall& call_;
  const size_t firstVarying_, endVarying_;
  Floats originX_, originY_;
  Planes planes_[kVaryingCount];
};

HWY_NOINLINE void EmitLarge(const TriangleBatch& batch, size_t lane, DrawCall& call) {
  LargeTriangle(batch, lane, call).Emit();
}

HWY_INLINE void Traverse(const TriangleBatch& batch, DrawCall& call) {
  const RectLanes extent = batch.triangles.Extent();
  const IntMask fits = hn::Max(extent.right - extent.left, extent.bottom - extent.top) < Splat(kBlockSide * kSubpixels);
  const Blocks blocks = CoverBlocks(batch, hn::And(fits, batch.drawn), call);
  const uint64_t large = MaskBits(hn::AndNot(fits, batch.drawn));

  BlockPixels pixels;
  for (uint64_t lanes = blocks.coveringLanes | large; lanes != 0; lanes &= lanes - 1) {
    const auto lane = static_cast<size_t>(std::countr_zero(lanes));
    if (HWY_UNLIKELY(large >> lane & 1)) {
      pixels.Emit(batch, call);
      EmitLarge(batch, lane, call);
    } else {
      pixels.Add(lane, blocks[lane]);
    }
  }
  pixels.Emit(batch, call);
}

}  // namespace

/// Calls `use(group, count)` for each vector of `numbers`, the last padded with its first.
template <class Use>
HWY_INLINE void ForEachGroup(Indices numbers, Use use) {
  uint32_t padded[kLanes];
  for (size_t first = 0; first < numbers.size(); first += kLanes) {
    const size_t count = std::min(kLanes, numbers.size() - first);
    const uint32_t* group = &numbers[first];
    if (count < kLanes) {
      std::fill(std::copy_n(group, count, padded), std::end(padded), group[0]);
      group = padded;
    }
    use(group, count);
  }
}

void FillTriangles(const TriangleList& list, Indices numbers, DrawCall& call) {
  ForEachGroup(numbers, [&](const uint32_t* group, size_t count) HWY_ATTR {
    TriangleBatch batch;
    TriangleSetup setup(list, group, count, call, batch);
    if (call.shading.IsLit()) setup.AddLighting();
    if (call.shading.IsTextured()) setup.AddTexCoords();
    Traverse(batch, call);
  });
}

void CountTurnedNormals(const TriangleList& list, Indices numbers, const DrawCall& call, NormalTally& tally) {
  if (!call.shading.IsLit()) return;
  ForEachGroup(numbers, [&](const uint32_t* group, size_t count)
                            HWY_ATTR { TriangleSetup::CountTurned(list, group, count, call, tally); });
}

}  // namespace dioramix::raster::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace dioramix::raster {

HWY_EXPORT(FillTriangles);
HWY_EXPORT(CountTurnedNormals);

void FillTriangles(const TriangleList& list, Indices numbers, DrawCall& call) {
  HWY_DYNAMIC_DISPATCH(FillTriangles)(list, numbers, call);
}

void CountTurnedNormals(const TriangleList& list, Indices numbers, const DrawCall& call, NormalTally& tally) {
  HWY_DYNAMIC_DISPATCH(CountTurnedNormals)(list, numbers, call, tally);
}

}  // namespace dioramix::raster
#endif
