/*
 * Computes face and vertex normals, then splits them at creases or blends them along edges. Face
 * normals keep an inward sign; the steps that make shading normals of them multiply by kNormalSign
 * again, so the two flips cancel. SplitNormalsAtCreases hands the mesh to a CreaseSplitter, which
 * collects the faces around each vertex through the edge table and appends extra normals behind
 * the first VertexCount() ones. The face normals and the edge table must therefore match the
 * current faces.
 */
#include "scene/objects/mesh_normals.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "scene/objects/fast_rsqrt.h"

namespace dioramix {
namespace {

// Lets a cosine that falls just short of the limit still join the sum in NormalFor: with a limit
// of 0.5, 0.499995 joins. IsCrease has no such tolerance.
constexpr float kCreaseTolerance = 0.00001f;

// Splitting costs the square of a vertex's edge count. A vertex with more edges keeps its generated normals.
constexpr size_t kMaxEdgesToSplit = 512;

// Good for one Run: the constructor moves `normalIndices` out of the mesh, and copies the normals
// before Run cuts and overwrites them.
class CreaseSplitter {
 public:
  CreaseSplitter(Mesh& mesh, float creaseCos)
      : mesh_(mesh),
        creaseCos_(creaseCos),
        useGroups_(mesh.smoothingGroups.size() == mesh.FaceCount()),
        generatedNormals_(mesh.normals),
        generatedIndices_(std::move(mesh.normalIndices)),
        keptAs_(generatedNormals_.size(), kNoIndex) {}

  bool Run(const KLREdgeTable& table) {
    // Every corner starts on the normal of its vertex.
    if (!mesh_.normals.SetCount(mesh_.VertexCount()) || !mesh_.normalIndices.Assign(mesh_.positionIndices))
      return false;
    for (uint32_t vertex = 0; vertex < mesh_.VertexCount(); ++vertex) {
      GatherSides(table, vertex);
      if (std::none_of(sides_.begin(), sides_.end(), [this](const Side& side) { return IsCrease(side); })) continue;
      if (sides_.size() <= 2 * kMaxEdgesToSplit) {
        Split(vertex);
      } else {
        KeepGenerated();
      }
    }
    return true;
  }

 private:
  // One face of one edge at the current vertex.
  struct Side {
    uint32_t edge;
    uint32_t face;
    uint32_t faceAcross;  // kNoIndex on an open edge.
    uint32_t corner;
  };

  // A face that meets two edges at the vertex is listed once for each. FindCorner finds no corner
  // on a missing face, so an open edge adds one side only. Both sides of an edge are neighbours in
  // the list, which ShareOrAppend counts on.
  void GatherSides(const KLREdgeTable& table, uint32_t vertex) {
    sides_.clear();
    const auto add = [&](uint32_t edge, uint32_t face, uint32_t across) {
      const uint32_t corner = mesh_.FindCorner(face, vertex);
      if (corner != kNoIndex) sides_.push_back({edge, face, across < mesh_.FaceCount() ? across : kNoIndex, corner});
    };
    for (const uint32_t number : table.EdgesAt(vertex)) {
      const KLREdge& edge = table.GetEdges()[number];
      add(number, edge.face0, edge.face1);
      add(number, edge.face1, edge.face0);
    }
  }

  float Cosine(uint32_t face, uint32_t other) const { return Dot(mesh_.faceNormals[face], mesh_.faceNormals[other]); }

  bool GroupsDiffer(uint32_t face, uint32_t other) const {
    return useGroups_ && (mesh_.smoothingGroups[face] & mesh_.smoothingGroups[other]) == 0;
  }

  bool IsCrease(const Side& side) const {
    return side.faceAcross != kNoIndex &&
           (Cosine(side.face, side.faceAcross) < creaseCos_ || GroupsDiffer(side.face, side.faceAcross));
  }

  // Sums the faces that lie within the crease angle of `face` itself, not of their neighbours. A
  // face listed for two edges counts twice; where its group differs, only its side at the shared
  // edge drops out, so it still counts once.
  Point3 NormalFor(uint32_t face) const {
    Point3 sum;
    for (const Side& side : sides_) {
      // A face of another group is left out only at the shared edge; stored scenes rely on the softer result.
      if (side.faceAcross == face && GroupsDiffer(side.face, face)) continue;
      if (Cosine(side.face, face) + kCreaseTolerance >= creaseCos_) sum += mesh_.faceNormals[side.face];
    }
    // Face normals fall a little short of unit length, so at the smallest angles a face does not even match itself.
    if (sum == Point3()) sum = mesh_.faceNormals[face];
    return UnitNormal(sum * kNormalSign);
  }

  // The index under which a face of an earlier edge already uses `normal`, or else a new one.
  uint32_t ShareOrAppend(const Point3& normal, uint32_t edge) {
    // The corners of earlier edges already point at their computed normals. Stopping at the side's
    // own edge means that the two faces of one edge are not compared with each other.
    for (const Side& side : sides_) {
      if (side.edge == edge) break;
      const uint32_t index = mesh_.normalIndices[side.corner];
      if (index < mesh_.normals.size() && mesh_.normals[index] == normal) return index;
    }
    return Append(normal);
  }

  uint32_t Append(const Point3& normal) {
    mesh_.normals.Add(normal);
    return mesh_.normals.Count() - 1;
  }

  void Split(uint32_t vertex) {
    // The first side takes over the slot of the vertex, where Run has already pointed its corner.
    // A crease was found, so `sides_` is not empty.
    mesh_.normals[vertex] = NormalFor(sides_.front().face);
    for (const Side& side : std::span(sides_).subspan(1)) {
      mesh_.normalIndices[side.corner] = ShareOrAppend(NormalFor(side.face), side.edge);
    }
  }

  void KeepGenerated() {
    for (const Side& side : sides_) {
      if (side.corner >= generatedIndices_.size()) continue;
      const uint32_t generated = generatedIndices_[side.corner];
      // A corner with an index below VertexCount() stays on the slot that Run gave it. Higher
      // indices lay in the part that Run cut off: with 100 vertices, generated normal 120 may be
      // appended as 104, and `keptAs_[120]` then gives 104 to other corners that used it.
      if (generated < mesh_.VertexCount() || generated >= keptAs_.size()) continue;
      if (keptAs_[generated] == kNoIndex) keptAs_[generated] = Append(generatedNormals_[generated]);
      mesh_.normalIndices[side.corner] = keptAs_[generated];
    }
  }

  Mesh& mesh_;
  const float creaseCos_;
  const bool useGroups_;
  const PointArray generatedNormals_;
  const IndexArray generatedIndices_;
  std::vector<uint32_t> keptAs_;  // For each generated normal, its new index once it is kept.
  std::vector<Side> sides_;
};

}  // namespace

Point3 UnitNormal(const Point3& sum) {
  const float scale = 1.0f / Length(sum);
  // A zero length gives an infinite scale, and an infinite length a zero one; isnormal refuses
  // both, and NaN too.
  return std::isnormal(scale) ? sum * scale : kFallbackNormal;
}

PointArray MakeFaceNormals(const Mesh& mesh, bool normalize) {
  PointArray normals;
  if (mesh.positions.IsEmpty() || !normals.SetCount(mesh.FaceCount())) return {};
  for (uint32_t face = 0; face < mesh.FaceCount(); ++face) {
    const std::optional<Triangle> vertices = mesh.SoundFace(face);
    if (!vertices) continue;
    const auto [a, b, c] = *vertices;
    // Using c - b instead of c - a changes nothing, as b - a crossed with itself is zero. For
    // (0,0,0), (1,0,0), (0,1,0) the product is (0,0,1), twice the area of 0.5; without normalising
    // it is stored as (0,0,-1).
    const Point3 normal = Cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[b]);
    normals[face] = normal * (normalize ? FastRsqrt(LengthSquared(normal)) * kNormalSign : kNormalSign);
  }
  return normals;
}

PointArray MakeVertexNormals(const Mesh& mesh, std::span<const Point3> faceNormals) {
  PointArray normals;
  if (!normals.SetCount(mesh.VertexCount())) return {};
  for (uint32_t face = 0; face < faceNormals.size(); ++face) {
    const std::optional<Triangle> vertices = mesh.SoundFace(face);
    if (!vertices) continue;
    for (const uint32_t vertex : *vertices) normals[vertex] += faceNormals[face];
  }
  for (Point3& normal : normals) normal *= FastRsqrt(LengthSquared(normal)) * kNormalSign;
  return normals;
}

bool SplitNormalsAtCreases(Mesh& mesh, const KLREdgeTable& edges, float creaseCos) {
  if (mesh.faceNormals.size() != mesh.FaceCount() || !CreaseSplitter(mesh, creaseCos).Run(edges)) return false;
  if (mesh.normalIndices == mesh.positionIndices) mesh.normalIndices.RemoveAll();
  return true;
}

void BlendNormalsAlongEdges(Mesh& mesh, const KLREdgeTable& edges, float weight) {
  PointArray& normals = mesh.normals;
  if (mesh.baseNormals.size() != normals.size() && !mesh.baseNormals.Assign(normals)) return;
  const auto blend = [&](uint32_t into, const PointArray& source, uint32_t from) {
    if (into < normals.size() && from < normals.size()) normals[into] += source[from] * weight;
  };

  for (size_t i = 0; i < edges.GetEdges().size(); ++i) {
    const KLREdge& edge = edges.GetEdges()[i];
    if (edge.IsOpen()) continue;
    // Edge records blend `normals` in place, so the order counts: with weight 0.5, n0a (0,0,1) and
    // n0b (1,0,0) first give n0a (0.5,0,1), and n0b then becomes (1.25,0,0.5). The other branch
    // reads the saved `baseNormals`, which stay fixed during the loop.
    if (i < edges.GetAttributes().size()) {
      const KLREdgeAttrs& record = edges.GetAttributes()[i];
      blend(record.n0a, normals, record.n0b);
      blend(record.n1a, normals, record.n1b);
      blend(record.n0b, normals, record.n0a);
      blend(record.n1b, normals, record.n1a);
    } else {
      blend(edge.vertexA, mesh.baseNormals, edge.vertexB);
      blend(edge.vertexB, mesh.baseNormals, edge.vertexA);
    }
  }
  for (Point3& normal : normals) normal = UnitNormal(normal);
}

}  // namespace dioramix
