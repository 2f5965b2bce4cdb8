#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "foundation/point.h"

namespace dioramix::raster {

using Indices = std::span<const uint32_t>;

/// The most 32-bit lanes that any vector has. Buffers keep this much slack, so that loops need no tail.
inline constexpr size_t kMaxLanes = 16;

/// Why a record cannot be used as it is.
namespace outcode {
inline constexpr uint32_t kInvalid = 1 << 0;  ///< Not finite, or an index out of range.
inline constexpr uint32_t kNear = 1 << 1;
inline constexpr uint32_t kLeft = 1 << 2;  ///< This and the next three: beyond that side of the guard band.
inline constexpr uint32_t kRight = 1 << 3;
inline constexpr uint32_t kAbove = 1 << 4;
inline constexpr uint32_t kBelow = 1 << 5;
}  // namespace outcode

/// A screen position (x, y, 1 / q.z), a view-space normal or a texture coordinate, sized to be fetched in one load.
struct alignas(16) VertexRecord {
  Point3 value;
  uint32_t outcodes = 0;
};

inline constexpr VertexRecord kInvalidRecord = {{}, outcode::kInvalid};

/// An array in which every index out of range leads to `kInvalidRecord`.
struct Records {
  const VertexRecord* data = nullptr;
  uint32_t count = 0;

  const VertexRecord& operator[](uint32_t index) const {
    // A branch that is never taken costs less than a minimum.
    if (index >= count) [[unlikely]]
      return kInvalidRecord;
    return data[index];
  }
};

/// Empties `storage` if it holds more than a mebibyte and over twice the `needed` elements, so that buffers kept for
/// reuse do not each keep the largest draw that they have met.
template <class T>
void SpareStorage(std::vector<T>& storage, size_t needed) {
  constexpr size_t kKeptBytes = size_t{1} << 20;
  if (storage.capacity() * sizeof(T) > kKeptBytes && storage.capacity() > 2 * needed) std::vector<T>().swap(storage);
}

/// Storage for `Records` that grows, so that a draw seldom allocates, and lets go of what a far larger object left.
class RecordBuffer {
 public:
  /// Calls `write(VertexRecord*)` to fill in `count` records. It may overrun by up to `kMaxLanes`.
  template <class Writer>
  Records Fill(size_t count, Writer write) {
    SpareStorage(storage_, count + kMaxLanes);
    if (storage_.size() < count + kMaxLanes) storage_.resize(count + kMaxLanes);
    write(storage_.data());
    return {storage_.data(), static_cast<uint32_t>(count)};
  }

 private:
  std::vector<VertexRecord> storage_;
};

/// The vertices of a draw. The attributes that its shading does not read are empty.
struct ScreenMesh {
  Records positions;
  Records normals;
  Records texCoords;
};

/// Three parallel lists of indices into a `ScreenMesh`.
struct CornerIndices {
  Indices positions;
  Indices normals;
  Indices texCoords;

  /// Lets the position indices stand in for an empty list, and drops the corners that another list lacks.
  static CornerIndices From(Indices positions, Indices normals = {}, Indices texCoords = {}) {
    const CornerIndices all{positions, normals.empty() ? positions : normals,
                            texCoords.empty() ? positions : texCoords};
    return all.Slice(0, std::min({all.positions.size(), all.normals.size(), all.texCoords.size()}));
  }

  size_t Count() const { return positions.size(); }
  CornerIndices Slice(size_t first, size_t count) const {
    return {positions.subspan(first, count), normals.subspan(first, count), texCoords.subspan(first, count)};
  }
};

}  // namespace dioramix::raster
