#include "scene/objects/edge_table.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace dioramix {
namespace {

constexpr float kOrderTolerance = 0.001f;
constexpr float kCoplanarCos = 0.999f;

// Orders faces by direction alone, so that all the edges of one crease take their colour from the same side.
bool ComesSecond(const Point3& normal, const Point3& other) {
  constexpr float kHalfRoot2 = std::numbers::sqrt2_v<float> / 2;
  const auto keys = [](const Point3& n) { return std::array{n.x, n.z, n.y * kHalfRoot2 + n.z * kHalfRoot2}; };
  const std::array ours = keys(normal), theirs = keys(other);
  for (size_t i = 0; i < ours.size(); ++i) {
    if (std::abs(ours[i] - theirs[i]) >= kOrderTolerance) return ours[i] < theirs[i];
  }
  return false;
}

// Euler's formula gives the edges of a closed surface without handles: two fewer than its vertices and faces, and each
// hole in an open one adds an edge. Room for a thirty-second of the sides more spares most open meshes a copy as the
// table grows, and is too little for Finish to shrink a closed one. No surface has fewer edges than half its sides,
// nor more than all.
size_t EstimateEdgeCount(const Mesh& mesh) {
  constexpr size_t kSidesPerSpareEdge = 32;
  const size_t sides = mesh.positionIndices.size() + mesh.quadIndices.size();
  const size_t euler = size_t{mesh.VertexCount()} + mesh.FaceCount() + mesh.QuadCount();
  return std::clamp(euler + sides / kSidesPerSpareEdge, sides / 2, sides);
}

uint32_t IndexAtCorner(std::span<const uint32_t> corners, uint32_t corner, uint32_t vertex, const PointArray& points) {
  if (!corners.empty()) return corners[corner];
  return points.empty() ? vertex : std::min(vertex, static_cast<uint32_t>(points.size() - 1));
}

class EdgeDescriber {
 public:
  explicit EdgeDescriber(const Mesh& mesh)
      : mesh_(mesh), cornerNormals_(mesh.CornerNormals()), cornerTexCoords_(mesh.CornerTexCoords()) {}

  void Describe(KLREdge& edge, KLREdgeAttrs& record) const {
    const PointArray& faceNormals = mesh_.faceNormals;
    const bool hasNormals = edge.face0 < faceNormals.size() && edge.face1 < faceNormals.size();
    if (hasNormals && ComesSecond(faceNormals[edge.face0], faceNormals[edge.face1])) std::swap(edge.face0, edge.face1);

    ReadSide(edge, edge.face0, record.n0a, record.n0b, record.t0a, record.t0b);
    if (edge.IsOpen()) {
      record.n1a = record.n1b = record.t1a = record.t1b = 0;
      return;
    }
    ReadSide(edge, edge.face1, record.n1a, record.n1b, record.t1a, record.t1b);
    edge.normalSeam = !SameNormal(record.n0a, record.n1a) || !SameNormal(record.n0b, record.n1b);
    record.coplanar = hasNormals && Dot(faceNormals[edge.face1], faceNormals[edge.face0]) > kCoplanarCos;
  }

 private:
  // Leaves the outputs alone when the face lacks one of the ends.
  void ReadSide(const KLREdge& edge, uint32_t face, uint32_t& normalA, uint32_t& normalB, uint32_t& texCoordA,
                uint32_t& texCoordB) const {
    const uint32_t cornerA = mesh_.FindCorner(face, edge.vertexA);
    const uint32_t cornerB = mesh_.FindCorner(face, edge.vertexB);
    if (cornerA == kNoIndex || cornerB == kNoIndex) return;
    normalA = IndexAtCorner(cornerNormals_, cornerA, edge.vertexA, mesh_.normals);
    normalB = IndexAtCorner(cornerNormals_, cornerB, edge.vertexB, mesh_.normals);
    texCoordA = IndexAtCorner(cornerTexCoords_, cornerA, edge.vertexA, mesh_.texCoords);
    texCoordB = IndexAtCorner(cornerTexCoords_, cornerB, edge.vertexB, mesh_.texCoords);
  }

  bool SameNormal(uint32_t i, uint32_t j) const {
    const PointArray& normals = mesh_.normals;
    return i < normals.size() && j < normals.size() ? normals[i] == normals[j] : i == j;
  }

  const Mesh& mesh_;
  const std::span<const uint32_t> cornerNormals_;
  const std::span<const uint32_t> cornerTexCoords_;
};

}  // namespace

bool KLREdgeTable::Build(const Mesh& mesh) {
  try {
    Reset(mesh.VertexCount());
    AddPolygons(mesh);
    Finish();
    return true;
  } catch (const std::bad_alloc&) {
    Reset(0);
    return false;
  }
}

void KLREdgeTable::AddPolygons(const Mesh& mesh) {
  edges_.reserve(EstimateEdgeCount(mesh));
  next_.reserve(2 * edges_.capacity());
  AddPolygons<3>(mesh.positionIndices, mesh.FaceCount());
  AddPolygons<4>(mesh.quadIndices, mesh.QuadCount());
}

template <size_t kSides>
void KLREdgeTable::AddPolygons(std::span<const uint32_t> indices, uint32_t count) {
  const size_t vertexCount = vertexCount_;
  for (uint32_t face = 0; face < count; ++face) {
    const std::span<const uint32_t, kSides> vertices = indices.subspan(size_t{face} * kSides).first<kSides>();
    if (*std::max_element(vertices.begin(), vertices.end()) >= vertexCount) continue;
    faceCount_ = std::max(faceCount_, face + 1);
    for (size_t i = 0; i < kSides; ++i) JoinOrStart(vertices[i], vertices[(i + 1) % kSides], face);
  }
}

void KLREdgeTable::Reset(uint32_t vertexCount) {
  vertexCount = std::min(vertexCount, kMostVertices);
  memo_.reset();
  heads_.assign(vertexCount, kNoIndex);
  edges_.clear();
  attributes_.clear();
  next_.clear();
  linked_ = true;
  vertexCount_ = vertexCount;
  faceCount_ = 0;
}

bool KLREdgeTable::AddEdge(uint32_t a, uint32_t b, uint32_t face) {
  if (a >= vertexCount_ || b >= vertexCount_ || face == kNoIndex || !LinkAll()) return false;
  memo_.reset();
  faceCount_ = std::max(faceCount_, face + 1);
  JoinOrStart(a, b, face);
  return true;
}

inline void KLREdgeTable::JoinOrStart(uint32_t a, uint32_t b, uint32_t face) {
  // An edge is only started when none is open between its ends, so only the newest can be open.
  if (const uint32_t newest = FindNewest(a, b); newest != kNoIndex && edges_[newest].IsOpen()) {
    edges_[newest].face1 = face;
    return;
  }
  edges_.push_back({.face0 = face, .vertexA = a, .vertexB = b});
  Link(a);
  Link(b);
}

inline void KLREdgeTable::Link(uint32_t vertex) const {
  next_.push_back(std::exchange(heads_[vertex], static_cast<uint32_t>(next_.size())));
}

bool KLREdgeTable::LinkAll() const {
  if (linked_) return true;
  try {
    heads_.assign(vertexCount_, kNoIndex);
    next_.reserve(2 * edges_.size());
    for (const KLREdge& edge : edges_) {
      Link(edge.vertexA);
      Link(edge.vertexB);
    }
    linked_ = true;
  } catch (const std::bad_alloc&) {
    AccountedVector<uint32_t>().swap(heads_);
    AccountedVector<uint32_t>().swap(next_);
  }
  return linked_;
}

void KLREdgeTable::Finish() {
  memo_.reset();
  constexpr size_t kEdgesPerSpare = 8;
  AccountedVector<uint32_t>().swap(heads_);
  AccountedVector<uint32_t>().swap(next_);
  linked_ = false;
  if (edges_.capacity() - edges_.size() > edges_.size() / kEdgesPerSpare) edges_.shrink_to_fit();
}

uint32_t KLREdgeTable::FindEdge(uint32_t a, uint32_t b) const {
  return a < vertexCount_ && b < vertexCount_ && LinkAll() ? FindNewest(a, b) : kNoIndex;
}

inline uint32_t KLREdgeTable::FindNewest(uint32_t a, uint32_t b) const {
  // The edge is in both chains. Walking them in step costs only the shorter one, which keeps large fans linear.
  for (Chain atA(next_.data(), heads_[a]), atB(next_.data(), heads_[b]); atA != atA.end() && atB != atB.end();
       ++atA, ++atB) {
    if (edges_[*atA].OtherEnd(a) == b) return *atA;
    if (edges_[*atB].OtherEnd(b) == a) return *atB;
  }
  return kNoIndex;
}

bool KLREdgeTable::BuildAttributes(const Mesh& mesh) {
  memo_.reset();
  try {
    attributes_.reserve(edges_.size());
  } catch (const std::bad_alloc&) {
    return false;
  }
  const EdgeDescriber describer(mesh);
  for (size_t i = 0; i < edges_.size(); ++i) {
    // Records are added as they are filled: clearing them all first would be a second pass through memory.
    describer.Describe(edges_[i], i < attributes_.size() ? attributes_[i] : attributes_.emplace_back());
  }
  return true;
}

void KLREdgeTable::UseVertexNormals() {
  memo_.reset();
  if (attributes_.size() != edges_.size()) return ClearAttributes();
  for (size_t i = 0; i < edges_.size(); ++i) {
    attributes_[i].n0a = attributes_[i].n1a = edges_[i].vertexA;
    attributes_[i].n0b = attributes_[i].n1b = edges_[i].vertexB;
    edges_[i].normalSeam = false;
  }
}

}  // namespace dioramix
