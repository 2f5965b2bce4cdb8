#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "scene/objects/mesh.h"

namespace dioramix {

/// An edge and the one or two faces that share it. The edges of a quad carry the quad's number as their face, so a
/// face number may lie past the triangles: check it before looking anything up.
struct KLREdge {
  uint32_t face0 = kNoIndex;
  uint32_t face1 = kNoIndex;    ///< kNoIndex on an open edge.
  uint32_t vertexA = 0;         ///< The ends, in the order of the face that added the edge.
  uint32_t vertexB : 31 = 0;    ///< A table holds fewer than 2^31 vertices, which leaves room for the flag.
  bool normalSeam : 1 = false;  ///< The faces use different normals at one of the ends.

  bool IsOpen() const { return face1 == kNoIndex; }
  uint32_t OtherEnd(uint32_t vertex) const { return vertex == vertexA ? vertexB : vertexA; }
};
static_assert(sizeof(KLREdge) == 16);

/// The normal (n) and texture-coordinate (t) indices that face 0 and face 1 of an edge use at its ends a and b.
struct KLREdgeAttrs {
  uint32_t n0a = 0, n0b = 0, t0a = 0, t0b = 0;
  uint32_t n1a = 0, n1b = 0, t1a = 0, t1b = 0;  ///< 0 on an open edge.
  bool coplanar = false;
};

/// What a reader works out from a table and keeps for its next read. The table drops it on every change to itself, so
/// it can never describe other edges; whatever else it depends on, the reader must check.
class KLREdgeTableMemo {
 public:
  virtual ~KLREdgeTableMemo() = default;
};

/// The edges of a mesh, chained by vertex. It shows the faces as they were when it was built.
class KLREdgeTable {
 public:
  /// The numbers of the edges at one vertex, newest first, for a range-based for.
  class Chain {
   public:
    Chain(const uint32_t* next, uint32_t link) : next_(next), link_(link) {}
    Chain begin() const { return *this; }
    Chain end() const { return {next_, kNoIndex}; }
    uint32_t operator*() const { return link_ / 2; }
    void operator++() { link_ = next_[link_]; }
    bool operator==(const Chain&) const = default;

   private:
    const uint32_t* next_;
    uint32_t link_;
  };

  /// Starts afresh with every triangle, then every quad, whose vertices all exist; without attributes. False, leaving
  /// the table empty, when memory runs out.
  bool Build(const Mesh& mesh);

  /// An edge keeps its second end in 31 bits, so a table has no vertex from this number on.
  static constexpr uint32_t kMostVertices = uint32_t{1} << 31;

  /// Empties the table and makes room for `vertexCount` vertices, or kMostVertices if that is fewer.
  void Reset(uint32_t vertexCount);

  /// Makes `face` the second face of the open edge between `a` and `b`, or else starts a new edge: a third face on the
  /// same ends gets an edge of its own. False when an end is not a vertex of the table or `face` is kNoIndex.
  bool AddEdge(uint32_t a, uint32_t b, uint32_t face);

  /// Gives back the spare memory once all edges are in, unless it is too little to be worth a copy, and the chains,
  /// which most meshes never walk: they are made again from the edges when first asked for.
  void Finish();

  /// The newest edge between `a` and `b`, or kNoIndex.
  uint32_t FindEdge(uint32_t a, uint32_t b) const;

  /// Empty for a vertex that no face uses or that the table does not have, and for all when memory runs out.
  Chain EdgesAt(uint32_t vertex) const {
    LinkAll();
    return {next_.data(), vertex < heads_.size() ? heads_[vertex] : kNoIndex};
  }

  /// In the order of creation.
  std::span<const KLREdge> GetEdges() const { return edges_; }

  /// One record for each edge, or none: a mesh without corner arrays uses its position indices throughout.
  std::span<const KLREdgeAttrs> GetAttributes() const { return attributes_; }

  /// More than either end of any edge.
  uint32_t GetVertexCount() const { return vertexCount_; }

  /// One more than the largest face number entered: more than either face of any edge.
  uint32_t GetFaceCount() const { return faceCount_; }

  /// Fills the attribute records and the seam flags, and orders the two faces of each edge by their normals.
  /// `mesh` comes with unit face normals. False when memory runs out.
  bool BuildAttributes(const Mesh& mesh);

  /// Makes the records describe one normal for each vertex.
  void UseVertexNormals();

  void ClearAttributes() {
    attributes_.clear();
    memo_.reset();
  }

  /// Null until a reader keeps one.
  KLREdgeTableMemo* GetMemo() const { return memo_.get(); }
  void KeepMemo(std::unique_ptr<KLREdgeTableMemo> memo) const { memo_ = std::move(memo); }

 private:
  void AddPolygons(const Mesh& mesh);
  /// Adds the sides of the first `count` polygons of `kSides` corners in `indices`, skipping any that names a vertex
  /// the table lacks.
  template <size_t kSides>
  void AddPolygons(std::span<const uint32_t> indices, uint32_t count);
  /// AddEdge for ends known to be vertices of the table, leaving the face count alone. Inlined into the loops over
  /// the polygons, which call nothing else.
  [[gnu::always_inline]] void JoinOrStart(uint32_t a, uint32_t b, uint32_t face);
  /// FindEdge for ends known to be vertices of the table, with the chains made.
  uint32_t FindNewest(uint32_t a, uint32_t b) const;
  /// Chains the edges again if Finish dropped the chains. False, with no chains, when memory runs out.
  bool LinkAll() const;
  void Link(uint32_t vertex) const;

  AccountedVector<KLREdge> edges_;
  AccountedVector<KLREdgeAttrs> attributes_;
  // The chains: in step with the edges while `linked_`, else empty.
  mutable AccountedVector<uint32_t> heads_;  // For each vertex, its newest link.
  mutable AccountedVector<uint32_t> next_;   // For each link, the next older one. Edge e owns the links 2e and 2e + 1.
  mutable bool linked_ = true;
  uint32_t vertexCount_ = 0;
  uint32_t faceCount_ = 0;
  mutable std::unique_ptr<KLREdgeTableMemo> memo_;
};

}  // namespace dioramix
