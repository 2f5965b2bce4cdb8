#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "foundation/dyn_array.h"
#include "foundation/point.h"

namespace dioramix {

using PointArray = DynArray<Point3>;

/// One index for each corner of a face.
using Triangle = std::array<uint32_t, 3>;
using Quad = std::array<uint32_t, 4>;

/// Stands for a missing face, edge or corner.
inline constexpr uint32_t kNoIndex = 0xFFFFFFFF;

/// The arrays of a geometry, in its own space. Corner 3f + k is corner k of face f.
///
/// The arrays come from files as they are: no index and no length is trusted. Whoever reads them skips a face with an
/// index out of range, and takes a corner array shorter than `positionIndices` as absent.
struct Mesh {
  PointArray positions;
  PointArray normals;        ///< One for each vertex, or as many as `normalIndices` addresses.
  PointArray auxPoints;      ///< Three more floats for each vertex, passed on to the device.
  PointArray texCoords;      ///< u in x, v in y.
  PointArray faceNormals;    ///< One for each face; they point inwards.
  PointArray basePositions;  ///< The undeformed mesh that the deformers start from.
  PointArray baseNormals;

  IndexArray positionIndices;  ///< Three for each face.
  IndexArray quadIndices;      ///< Four position indices for each quad.
  IndexArray normalIndices;    ///< One for each corner; when absent, the position indices stand in.
  IndexArray texCoordIndices;  ///< Likewise.
  IndexArray faceMaterials;    ///< For each face, an index into the instance's materials; may be empty.
  IndexArray smoothingGroups;  ///< For each face, a mask; faces that share a bit are shaded as one surface.

  uint32_t VertexCount() const { return static_cast<uint32_t>(positions.size()); }
  uint32_t FaceCount() const { return static_cast<uint32_t>(positionIndices.size() / 3); }
  uint32_t QuadCount() const { return static_cast<uint32_t>(quadIndices.size() / 4); }

  /// `normalIndices` and `texCoordIndices` where they cover every corner, else nothing.
  std::span<const uint32_t> CornerNormals() const { return IfComplete(normalIndices); }
  std::span<const uint32_t> CornerTexCoords() const { return IfComplete(texCoordIndices); }

  /// The position indices of a face that exists and whose vertices all exist.
  std::optional<Triangle> SoundFace(uint32_t face) const {
    if (face >= FaceCount()) return std::nullopt;
    const uint32_t* corner = &positionIndices[size_t{face} * 3];
    if (corner[0] >= VertexCount() || corner[1] >= VertexCount() || corner[2] >= VertexCount()) return std::nullopt;
    return Triangle{corner[0], corner[1], corner[2]};
  }

  /// The first corner of `face` that lies on `vertex`; kNoIndex when there is none, or no such face.
  uint32_t FindCorner(uint32_t face, uint32_t vertex) const {
    if (face >= FaceCount()) return kNoIndex;
    for (uint32_t corner = face * 3; corner < face * 3 + 3; ++corner) {
      if (positionIndices[corner] == vertex) return corner;
    }
    return kNoIndex;
  }

 private:
  std::span<const uint32_t> IfComplete(const IndexArray& corners) const {
    return corners.size() >= positionIndices.size() ? std::span<const uint32_t>(corners) : std::span<const uint32_t>();
  }
};

}  // namespace dioramix
