// The vector types of the kernels. Like every -inl.h file, this is compiled once for each instruction set.
//
// All of them must give the same pixels, so the kernels use no fused multiply-add and no approximate reciprocal, and
// never carry a float from one lane or step to the next.

#if defined(DIORAMIX_RASTER_SIMD_INL_H) == defined(HWY_TARGET_TOGGLE)
#ifdef DIORAMIX_RASTER_SIMD_INL_H
#undef DIORAMIX_RASTER_SIMD_INL_H
#else
#define DIORAMIX_RASTER_SIMD_INL_H
#endif

#include <hwy/highway.h>

#include "outside/rasterizer/compress_order.h"
#include "outside/rasterizer/vertex_records.h"

HWY_BEFORE_NAMESPACE();
namespace dioramix::raster::HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

inline constexpr hn::ScalableTag<float> kFloat;
inline constexpr hn::ScalableTag<int32_t> kInt;
inline constexpr hn::ScalableTag<uint32_t> kWord;
inline constexpr size_t kLanes = hn::MaxLanes(kFloat);
static_assert(kLanes >= 4 && kLanes <= kMaxLanes);

using Floats = hn::Vec<hn::ScalableTag<float>>;
using Ints = hn::Vec<hn::ScalableTag<int32_t>>;
using Words = hn::Vec<hn::ScalableTag<uint32_t>>;
using FloatMask = hn::Mask<hn::ScalableTag<float>>;
using IntMask = hn::Mask<hn::ScalableTag<int32_t>>;

HWY_INLINE Floats Splat(float value) { return hn::Set(kFloat, value); }
HWY_INLINE Ints Splat(int32_t value) { return hn::Set(kInt, value); }
HWY_INLINE Words Splat(uint32_t value) { return hn::Set(kWord, value); }

template <class T>
HWY_INLINE auto LoadLanes(const T* from) {
  return hn::LoadU(hn::ScalableTag<T>(), from);
}

template <class V, class T>
HWY_INLINE void StoreLanes(V lanes, T* to) {
  hn::StoreU(lanes, hn::ScalableTag<T>(), to);
}

HWY_INLINE Floats ToFloats(Ints lanes) { return hn::ConvertTo(kFloat, lanes); }
/// Toward zero.
HWY_INLINE Ints ToInts(Floats lanes) { return hn::ConvertTo(kInt, lanes); }
HWY_INLINE Words AsWords(Ints lanes) { return hn::BitCast(kWord, lanes); }
HWY_INLINE Ints AsInts(Words lanes) { return hn::BitCast(kInt, lanes); }

/// Holds each lane to 0..`most`; NaN becomes 0.
HWY_INLINE Floats ClampTo(Floats lanes, float most) {
  return hn::Min(hn::IfThenElseZero(lanes > Splat(0.0f), lanes), Splat(most));
}

/// Lane 0 in bit 0.
HWY_INLINE uint64_t MaskBits(IntMask mask) {
  uint8_t bytes[8] = {};
  hn::StoreMaskBits(kInt, mask, bytes);
  return kLanes > 8 ? bytes[0] | uint64_t{bytes[1]} << 8 : bytes[0];
}

/// The lanes that `mask` selects, moved to the front in order; what follows them is unspecified.
template <class V, class M>
HWY_INLINE V CompressLanes(V lanes, M mask) {
  if constexpr (kLanes == 8) {
    const hn::DFromV<V> d;
    const Words packed = Splat(kCompressOrder8[MaskBits(hn::RebindMask(kInt, mask))]);
    const Words order = (packed >> hn::ShiftLeft<2>(hn::Iota(kWord, 0))) & Splat(7u);
    return hn::TableLookupLanes(lanes, hn::IndicesFromVec(d, AsInts(order)));
  } else {
    return hn::Compress(lanes, mask);
  }
}

/// A `Point3` in each lane.
struct Points {
  Floats x, y, z;
};

HWY_INLINE Points Add(const Points& a, const Points& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
HWY_INLINE Points Subtract(const Points& a, const Points& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
HWY_INLINE Points Scale(const Points& a, Floats s) { return {a.x * s, a.y * s, a.z * s}; }
HWY_INLINE Floats Dot(const Points& a, const Points& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
HWY_INLINE Points Cross(const Points& a, const Points& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

/// A vector of no length stays one.
HWY_INLINE Points Normalize(const Points& a) {
  constexpr float kTiny = 1e-36f;
  return Scale(a, Splat(1.0f) / hn::Sqrt(Dot(a, a) + Splat(kTiny)));
}

/// The four words of a 16-byte record in each lane.
struct WordQuads {
  Words first, second, third, fourth;
};

/// The records of the lanes `lane`, `lane` + 4, ..., one after the other.
template <class Tag, class Locator>
HWY_INLINE hn::Vec<Tag> LoadEveryFourth(Tag tag, const Locator& locate, size_t lane) {
  if constexpr (hn::MaxLanes(Tag()) == 4) {
    return hn::LoadU(tag, reinterpret_cast<const uint32_t*>(locate(lane)));
  } else {
    constexpr hn::Half<Tag> kHalf;
    return hn::Combine(tag, LoadEveryFourth(kHalf, locate, lane + hn::MaxLanes(kHalf)),
                       LoadEveryFourth(kHalf, locate, lane));
  }
}

/// Reads the 16 bytes at `locate(lane)` for each lane. Plain loads and a transpose far outrun four gathers.
template <class Locator>
HWY_INLINE WordQuads FetchQuads(const Locator& locate) {
  constexpr hn::ScalableTag<uint64_t> kPair;
  const Words a = LoadEveryFourth(kWord, locate, 0);
  const Words b = LoadEveryFourth(kWord, locate, 1);
  const Words c = LoadEveryFourth(kWord, locate, 2);
  const Words d = LoadEveryFourth(kWord, locate, 3);
  const auto lowAB = hn::BitCast(kPair, hn::InterleaveLower(kWord, a, b));
  const auto lowCD = hn::BitCast(kPair, hn::InterleaveLower(kWord, c, d));
  const auto highAB = hn::BitCast(kPair, hn::InterleaveUpper(kWord, a, b));
  const auto highCD = hn::BitCast(kPair, hn::InterleaveUpper(kWord, c, d));
  return {hn::BitCast(kWord, hn::InterleaveLower(kPair, lowAB, lowCD)),
          hn::BitCast(kWord, hn::InterleaveUpper(kPair, lowAB, lowCD)),
          hn::BitCast(kWord, hn::InterleaveLower(kPair, highAB, highCD)),
          hn::BitCast(kWord, hn::InterleaveUpper(kPair, highAB, highCD))};
}

/// A `VertexRecord` in each lane.
struct RecordLanes {
  Points value;
  Ints outcodes;
};

/// Reads `records[indexOf(lane)]` for each lane.
template <class IndexOf>
HWY_INLINE RecordLanes FetchRecords(Records records, const IndexOf& indexOf) {
  const WordQuads words = FetchQuads([&](size_t lane) { return &records[indexOf(lane)]; });
  return {{hn::BitCast(kFloat, words.first), hn::BitCast(kFloat, words.second), hn::BitCast(kFloat, words.third)},
          AsInts(words.fourth)};
}

}  // namespace dioramix::raster::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif
