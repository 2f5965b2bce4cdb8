/*
 * Checks a delivered mesh version against the arrays that the geometry keeps, then copies it in.
 * FillGeometry counts on IsSoundMeshVersion having passed for the same data and slots, because the
 * copying indexes by face and by slot without checks. A single FaceOrder places every per-face
 * array and group bit, so that they stay in step. The edge table, bounds and base positions are
 * derived once the faces are in.
 */
#include "media/stream_geometry.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "foundation/numeric.h"
#include "scene/objects/geometry3d.h"

namespace dioramix {
namespace {

template <class Range, class Test>
bool All(const Range& range, Test test) {
  return std::all_of(range.begin(), range.end(), test);
}

bool IndicesAreBelow(std::span<const Triangle> faces, size_t limit) {
  return All(faces, [limit](const Triangle& face) { return std::max({face[0], face[1], face[2]}) < limit; });
}

/// Where each delivered face goes in the geometry.
class FaceOrder {
 public:
  FaceOrder(const KLRStreamMeshData& data, size_t slotCount) : count_(data.faces.size()) {
    // `places_` stays empty here, which means that each face keeps its delivered place.
    if (data.faceMaterials.empty() || slotCount <= 1) return;

    std::vector<uint32_t> ends(slotCount);
    for (size_t face = 0; face < count_; ++face) ++ends[data.faceMaterials[face]];
    // A counting sort: the sums turn the counts into the end of each slot's range, and the loop
    // below fills each range from its end. Face materials 0, 1, 0, 1 give the ends 2, 4 and the
    // places 1, 3, 0, 2.
    std::partial_sum(ends.begin(), ends.end(), ends.begin());
    places_.resize(count_);
    for (size_t face = 0; face < count_; ++face) places_[face] = --ends[data.faceMaterials[face]];
  }

  bool IsSorted() const { return !places_.empty(); }

  /// An empty `from` leaves `to` alone.
  template <class T>
  bool Copy(const std::vector<T>& from, DynArray<T>& to) const {
    if (from.empty()) return true;
    // Only the first `count_` entries are taken; a delivered array may be longer.
    if (!to.SetCount(static_cast<int64_t>(count_))) return false;
    for (size_t face = 0; face < count_; ++face) to[PlaceOf(face)] = from[face];
    return true;
  }

  bool Copy(const std::vector<Triangle>& from, IndexArray& to) const {
    if (from.empty()) return true;
    if (!to.SetCount(static_cast<int64_t>(count_ * 3))) return false;
    // Indices lie flat, three to a face, so the face at place 2 fills entries 6 to 8.
    for (size_t face = 0; face < count_; ++face) std::copy_n(from[face].begin(), 3, &to[PlaceOf(face) * 3]);
    return true;
  }

  bool Copy(const StreamFaceGroup& from, BitArray& to) const {
    if (!to.SetBitCount(static_cast<uint32_t>(count_))) return false;
    to.ClearAll();
    for (size_t face = 0; face < count_; ++face) {
      // The lowest bit comes first: face 10 is bit 2 of byte 1. The bit is set at the sorted
      // place, not at the delivered one.
      if (from.bits[face / 8] >> face % 8 & 1) to.Set(static_cast<uint32_t>(PlaceOf(face)));
    }
    return true;
  }

 private:
  size_t PlaceOf(size_t face) const { return IsSorted() ? places_[face] : face; }

  size_t count_;
  std::vector<uint32_t> places_;
};

bool SetOptions(KLRGeometry3d& geometry, const KLRStreamMeshData& data) {
  const auto isOpen = [&](FourCC id) { return !geometry.IsPropertyMarked(id, kMarkFromScene); };
  if (isOpen("objm"_cc)) {
    // When the scene has not set the matrix, the file must bring one. Without it the version fails
    // here, before the geometry has been changed.
    if (!data.transform) return false;
    geometry.GetObjectMatrix() = *data.transform;
  }
  // Every delivered value other than 1 counts as 0.
  if (data.backFaceDir && isOpen("bkfd"_cc)) geometry.SetBackFaceDir(*data.backFaceDir == 1 ? 1 : 0);
  if (data.creaseAngle && isOpen("cres"_cc)) {
    // The geometry keeps the cosine of the angle: 60 degrees becomes 0.5.
    geometry.SetCreaseCos(static_cast<float>(std::cos(ToRadians<double>(*data.creaseAngle))));
  }
  return true;
}

// Kinds that were not delivered keep their present points. The first kind that fails ends the
// copying.
bool SetVertices(KLRGeometry3d& geometry, const KLRStreamMeshData& data) {
  using Kind = GeometryPointKind;
  const auto set = [&](Kind kind, std::span<const Point3> from) {
    return from.empty() || geometry.SetPoints3(kind, from);
  };
  return set(Kind::Positions, data.positions) && set(Kind::Normals, data.normals) &&
         set(Kind::AuxPoints, data.auxPoints) &&
         (data.texCoords.empty() || geometry.SetPoints2(Kind::TexCoords, data.texCoords));
}

bool CreateGroups(VertexGroupList& groups, const KLRStreamMeshData& data) {
  // Groups are made only while the list is empty, in delivered order, so that FillGroups can pair
  // them by position. The test does the adding, and All stops at the first failure.
  return !groups.IsEmpty() || All(data.faceGroups, [&](const StreamFaceGroup& delivered) {
    auto group = std::make_unique<KLRVertexGroup>();
    return group->name.Assign(delivered.name) && groups.Add(std::move(group));
  });
}

bool FillGroups(VertexGroupList& groups, const KLRStreamMeshData& data, const FaceOrder& order) {
  for (size_t i = 0; i < std::min(groups.size(), data.faceGroups.size()); ++i) {
    KLRVertexGroup* group = groups[i].get();
    if (!group || group->kind != VertexGroupKind::Faces) continue;
    // With unsorted faces, the first name that differs ends the filling without an error, and
    // later groups keep their members. With sorted faces, position alone decides.
    if (!order.IsSorted() && group->name.View() != data.faceGroups[i].name) break;
    if (!order.Copy(data.faceGroups[i], group->members)) return false;
  }
  return true;
}

bool SetFaces(KLRGeometry3d& geometry, const KLRStreamMeshData& data, size_t slotCount) {
  const FaceOrder order(data, slotCount);
  Mesh& mesh = geometry.GetMesh();
  return order.Copy(data.faces, mesh.positionIndices) && order.Copy(data.faceMaterials, mesh.faceMaterials) &&
         order.Copy(data.normalIndices, mesh.normalIndices) && order.Copy(data.texCoordIndices, mesh.texCoordIndices) &&
         order.Copy(data.smoothingGroups, mesh.smoothingGroups) && order.Copy(data.faceNormals, mesh.faceNormals) &&
         FillGroups(geometry.GetVertexGroups(), data, order);
}

bool SetNamedArrays(DynArray<NamedArray>& arrays, std::span<const StreamNamedArray> delivered) {
  // A delivered set replaces the old one, so an empty set removes all named arrays.
  arrays.Clear();
  return All(delivered, [&](const StreamNamedArray& from) {
    NamedArray* to = arrays.AddNew();
    return to && to->name.Assign(from.name) && to->data.Assign(from.entries);
  });
}

}  // namespace

bool IsSoundMeshVersion(const KLRStreamMeshData& data, std::span<const StreamMaterialSlot> slots, const Mesh& present) {
  const size_t faces = data.faces.size();
  const auto coversFaces = [faces](const auto&... arrays) {
    // An empty array passes, since it means "not delivered".
    return ((arrays.empty() || arrays.size() >= faces) && ...);
  };
  // Bits are counted in whole bytes: 9 faces need at least 2 bytes in each group.
  if (!coversFaces(data.faceMaterials, data.normalIndices, data.texCoordIndices, data.smoothingGroups,
                   data.faceNormals) ||
      !All(data.faceGroups, [faces](const StreamFaceGroup& group) { return group.bits.size() * 8 >= faces; })) {
    return false;
  }

  // Without slots, the face materials address those that the scene gives the instance.
  const size_t materialLimit = slots.empty() ? kMaxStreamRecords : slots.size();
  // FaceOrder uses a face material as an index into an array of one entry per slot, so this limit
  // also keeps its sort in range.
  if (slots.size() > kMaxStreamRecords ||
      !All(slots, [](const StreamMaterialSlot& slot) { return slot.material < kMaxStreamRecords; }) ||
      !All(data.faceMaterials, [materialLimit](uint32_t slot) { return slot < materialLimit; })) {
    return false;
  }

  // If the positions are left out and the geometry keeps 100, face indices up to 99 pass.
  const auto count = [](const auto& delivered, const PointArray& kept) {
    return delivered.empty() ? kept.size() : delivered.size();
  };
  const size_t vertices = count(data.positions, present.positions);
  const auto movesOwnVertices = [vertices](const StreamNamedArray& morph) {
    return All(morph.entries, [vertices](const MorphEntry& entry) { return entry.vertex < vertices; });
  };
  return IndicesAreBelow(data.faces, vertices) &&
         IndicesAreBelow(data.normalIndices, count(data.normals, present.normals)) &&
         IndicesAreBelow(data.texCoordIndices, count(data.texCoords, present.texCoords)) &&
         (!data.namedArrays || All(*data.namedArrays, movesOwnVertices));
}

bool FillGeometry(KLRGeometry3d& geometry, const KLRStreamMeshData& data, size_t slotCount) {
  if (!SetOptions(geometry, data)) return false;
  // Marked before the copying, because a failure further on keeps what has been copied by then.
  geometry.SetDirty(true);
  if (!SetVertices(geometry, data) || !CreateGroups(geometry.GetVertexGroups(), data)) return false;
  // A version without faces updates points and groups at most. Edge table, bounds, named arrays
  // and base positions stay as they are.
  if (data.faces.empty()) return true;

  if (!SetFaces(geometry, data, slotCount) || !geometry.BuildEdgeTable()) return false;
  geometry.UpdateBounds();
  // The base positions are taken from the geometry, not from `data`, which may have left the
  // positions out.
  return (!data.namedArrays || SetNamedArrays(geometry.GetNamedArrays(), *data.namedArrays)) &&
         geometry.SetPoints3(GeometryPointKind::BasePositions, geometry.GetPositions());
}

}  // namespace dioramix
