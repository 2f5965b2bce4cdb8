/*
 * Derives weighted vertex groups from face groups and applies them to a mesh.
 * BuildVertexGroupWeights enters each fitting face group in a WeightTable, blends the borders once
 * all are in, and writes out the normalized weights before it touches the geometry's list. A
 * group's weights are stored in ascending vertex order, one for each set bit of its members, and
 * readers of the groups rely on that pairing. SkinGroup later moves the members by one bone at a
 * time.
 */
#include "animation/skeleton/skin_groups.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace dioramix {
namespace {

// A weight of exactly kWhole also marks a share that no blending has touched, so the other two
// must differ from it. All three are exact in binary, which makes the equality test in IsWhole
// dependable.
constexpr float kWhole = 1;
constexpr float kOnBorder = 0.5f;
constexpr float kBesideBorder = 0.75f;

/// The weights while they are worked out: for each vertex, its groups in ascending order.
class WeightTable {
 public:
  WeightTable(uint32_t vertexCount, const KLREdgeTable* edges) : shares_(vertexCount), edges_(edges) {}

  // Groups are numbered in the order of the calls. Appending therefore keeps each vertex's shares
  // sorted, as the binary search in PlaceOf requires, and WriteNormalized needs its `groups` in
  // this same order.
  void AddGroup(const BitArray& vertices) {
    const auto group = static_cast<uint32_t>(members_.size());
    std::vector<uint32_t>& members = members_.emplace_back();
    for (uint32_t vertex = 0; vertex < shares_.size(); ++vertex) {
      if (!vertices.Test(vertex)) continue;
      members.push_back(vertex);
      shares_[vertex].push_back({group, kWhole});
    }
  }

  /// Pair by pair, and within a pair vertex by vertex: a weight that an earlier step has touched stays as it is.
  void BlendBorders() {
    for (uint32_t group = 0; group < members_.size(); ++group) {
      // The list is complete before any blending starts, so the shares that Soften inserts do not
      // disturb the search for borders.
      for (const auto& [other, vertex] : BordersWithLaterGroups(group)) BlendAt(vertex, group, other);
    }
  }

  // Going through the vertices in ascending order keeps each group's weights in step with its
  // bits. Vertices that joined a group through Soften get their bit here. A vertex without shares
  // is never divided by its zero sum.
  bool WriteNormalized(std::span<const std::unique_ptr<KLRVertexGroup>> groups) const {
    for (uint32_t vertex = 0; vertex < shares_.size(); ++vertex) {
      // A vertex in groups 0, 1 and 2 is blended for the pair 0 and 1 only, which leaves 0.5, 0.5
      // and 1. The sum is 2, so the weights become 0.25, 0.25 and 0.5.
      float sum = 0;
      for (const Share& share : shares_[vertex]) sum += share.weight;
      for (const Share& share : shares_[vertex]) {
        groups[share.group]->members.Set(vertex);
        if (!groups[share.group]->weights->Add(share.weight / sum)) return false;
      }
    }
    return true;
  }

 private:
  struct Share {
    uint32_t group;
    float weight;
  };

  static bool IsWhole(const float* weight) { return weight && *weight == kWhole; }

  std::vector<Share>::iterator PlaceOf(uint32_t vertex, uint32_t group) {
    return std::partition_point(shares_[vertex].begin(), shares_[vertex].end(),
                                [group](const Share& share) { return share.group < group; });
  }

  // The pointer goes stale once a share is inserted for the same vertex.
  float* Find(uint32_t vertex, uint32_t group) {
    const auto place = PlaceOf(vertex, group);
    return place != shares_[vertex].end() && place->group == group ? &place->weight : nullptr;
  }

  /// Pairs of the other group and the shared vertex, sorted.
  std::vector<std::pair<uint32_t, uint32_t>> BordersWithLaterGroups(uint32_t group) {
    std::vector<std::pair<uint32_t, uint32_t>> borders;
    for (const uint32_t vertex : members_[group]) {
      if (!IsWhole(Find(vertex, group))) continue;
      for (const Share& share : shares_[vertex]) {
        // Looking only at later groups brings up each pair once.
        if (share.group > group) borders.emplace_back(share.group, vertex);
      }
    }
    std::sort(borders.begin(), borders.end());
    return borders;
  }

  void BlendAt(uint32_t vertex, uint32_t a, uint32_t b) {
    float* inA = Find(vertex, a);
    float* inB = Find(vertex, b);
    // The list of borders may be out of date by now, since an earlier pair can have split this
    // vertex.
    if (!IsWhole(inA) || !IsWhole(inB)) return;
    *inA = *inB = kOnBorder;
    if (!edges_) return;
    for (const uint32_t edge : edges_->EdgesAt(vertex)) {
      const uint32_t neighbor = edges_->GetEdges()[edge].OtherEnd(vertex);
      Soften(neighbor, a, b);
      Soften(neighbor, b, a);
    }
  }

  void Soften(uint32_t vertex, uint32_t own, uint32_t other) {
    // The edge table may know more vertices than the caller asked weights for.
    if (vertex >= shares_.size()) return;
    float* weight = Find(vertex, own);
    // A neighbour already in both groups is on the border itself and is left to BlendAt. The
    // weight is set before the insertion, which may move the storage that `weight` points into.
    if (!IsWhole(weight) || Find(vertex, other)) return;
    *weight = kBesideBorder;
    shares_[vertex].insert(PlaceOf(vertex, other), {other, kWhole - kBesideBorder});
  }

  std::vector<std::vector<Share>> shares_;
  std::vector<std::vector<uint32_t>> members_;  ///< For each group, the vertices of its own faces.
  const KLREdgeTable* edges_;                   ///< Null leaves the neighbours alone.
};

bool IsFittingFaceGroup(const KLRVertexGroup* group, const KLRGeometry3d& geometry) {
  return group && !IsVertexGroup(group) && group->members.GetBitCount() == geometry.GetFaceCount();
}

// Keeps the remaining groups in their order.
template <class Predicate>
void RemoveGroupsIf(VertexGroupList& groups, Predicate predicate) {
  groups.SetCount(std::remove_if(groups.begin(), groups.end(), predicate) - groups.begin());
}

// Asks for the table again after building, as the earlier pointer may be null or outdated. If
// there is still none, the borders are split but not softened.
const KLREdgeTable* CurrentEdges(KLRGeometry3d& geometry) {
  const KLREdgeTable* edges = geometry.GetEdgeTable();
  if (!edges || edges->GetVertexCount() != geometry.GetMesh().VertexCount()) geometry.BuildEdgeTable();
  return geometry.GetEdgeTable();
}

}  // namespace

bool BuildVertexGroupWeights(KLRGeometry3d& geometry, uint32_t vertexCount, bool rigid) {
  VertexGroupList& groups = geometry.GetVertexGroups();
  RemoveGroupsIf(groups, [](const auto& group) { return !group; });
  if (!HasFittingFaceGroups(geometry)) return false;

  WeightTable table(vertexCount, rigid ? nullptr : CurrentEdges(geometry));
  // Collected apart from `groups`, which is being iterated, and so that a failure halfway adds
  // nothing.
  std::vector<std::unique_ptr<KLRVertexGroup>> built;
  for (const auto& faces : groups) {
    if (!IsFittingFaceGroup(faces.get(), geometry)) continue;
    KLRVertexGroup& group = *built.emplace_back(std::make_unique<KLRVertexGroup>());
    group.name = faces->name;
    group.kind = VertexGroupKind::Vertices;
    group.weights.emplace();
    if (!KLRGeometry3d::MarkFaceVertices(faces->members, geometry.GetFaceIndices(), group.members, vertexCount)) {
      return false;
    }
    table.AddGroup(group.members);
  }
  table.BlendBorders();
  // Room for all the new groups is secured before the first is added, so the list never ends up
  // with only some of them.
  if (!table.WriteNormalized(built) || !groups.Reserve(groups.Count() + std::ssize(built))) return false;

  for (auto& group : built) {
    group->weights->SetCapacity(group->weights->Count(), /*grow=*/false);
    groups.Add(std::move(group));
  }
  return true;
}

bool KeepFittingVertexGroups(KLRGeometry3d& geometry) {
  VertexGroupList& groups = geometry.GetVertexGroups();
  const auto isVertexGroup = [](const auto& group) { return IsVertexGroup(group.get()); };
  const auto isStale = [&](const auto& group) {
    return isVertexGroup(group) && group->members.GetBitCount() != geometry.GetBasePositions().size();
  };
  // The weights of a vertex sum to 1 across all the groups together, so dropping just the stale
  // ones could leave vertices short. Face groups stay, and new vertex groups can be built from
  // them.
  if (std::any_of(groups.begin(), groups.end(), isStale)) RemoveGroupsIf(groups, isVertexGroup);
  return std::any_of(groups.begin(), groups.end(), isVertexGroup);
}

bool HasFittingFaceGroups(KLRGeometry3d& geometry) {
  const VertexGroupList& groups = geometry.GetVertexGroups();
  return std::any_of(groups.begin(), groups.end(),
                     [&](const auto& group) { return IsFittingFaceGroup(group.get(), geometry); });
}

bool HasSkinnableNormals(const Mesh& mesh) {
  // Skinning uses one index for a vertex and its normal. A cube with 8 positions and 24 normals
  // fails here.
  const size_t vertexCount = mesh.basePositions.size();
  return mesh.baseNormals.size() == vertexCount && mesh.normals.size() == vertexCount &&
         (mesh.CornerNormals().empty() || mesh.normalIndices == mesh.positionIndices);
}

// Reads the rest positions and writes the current ones, so bones do not compound. With weights the
// shares add up, so the positions must be cleared before the first bone of a frame. A group
// without weights is handled as if `weighted` were off.
void SkinGroup(Mesh& mesh, const KLRVertexGroup& group, const Matrix34& bone, SkinOptions options) {
  std::span<const float> weights;
  if (options.weighted && group.weights) weights = *group.weights;
  std::span<Point3> normals;
  if (options.normals) normals = mesh.normals;
  KLRGeometry3d::TransformVertices(bone, group.members, mesh.basePositions, mesh.positions, mesh.baseNormals, normals,
                                   weights);
}

}  // namespace dioramix
