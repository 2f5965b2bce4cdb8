/*
 * Checks the table that lists a mesh's edges, the faces on both sides of each and the chain of
 * edges at every vertex. Small meshes are built through a geometry and compared with edges
 * numbered by hand. A large irregular one is compared with a plain reference implementation that
 * applies the same joining rule. Edge numbers follow the order in which polygon sides are met,
 * triangles before quads, so the expected values depend on that order as much as on the shapes.
 */
#include "scene/objects/edge_table.h"

#include <map>
#include <random>
#include <tuple>

#include "scene/objects/geometry3d.h"
#include "scene/objects/primitives.h"
#include "support/meshes.h"

namespace dioramix {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;
using testing::IsEmpty;

/// An edge's fields as values: a matcher cannot bind to the bit-fields themselves.
auto Fields(const KLREdge& edge) {
  return std::tuple(edge.face0, edge.face1, edge.vertexA, uint32_t{edge.vertexB}, bool{edge.normalSeam});
}

class EdgeTable : public testing::Test {
 protected:
  // Returns a reference into the table that geometry_ owns. Tests that go on to change geometry_
  // therefore see the refreshed edges and attributes through the same reference.
  const KLREdgeTable& Build(Mesh mesh) {
    geometry_.GetMesh() = std::move(mesh);
    EXPECT_TRUE(geometry_.BuildEdgeTable());
    return *geometry_.GetEdgeTable();
  }

  KLRGeometry3d geometry_;
};

// The triangles are (0, 1, 2) and (2, 1, 3). The first makes edges 0 to 2; the second closes edge
// 1 with its side 2-1 and adds 3 and 4, five in all. Vertex 1 lies on edges 0, 1 and 3, listed
// from the newest.
TEST_F(EdgeTable, JoinsTwoFacesAndChainsNewestFirst) {
  const KLREdgeTable& table = Build(MakeSquare());
  EXPECT_EQ(table.GetEdges().size(), 5);
  EXPECT_THAT(Fields(table.GetEdges()[1]), FieldsAre(0, 1, 1, 2, false));
  EXPECT_THAT(table.GetAttributes(), IsEmpty());
  EXPECT_THAT(geometry_.GetFaceEdges(1), FieldsAre(Triangle{1, 3, 4}, Triangle{0, kNoIndex, kNoIndex}));
  IndexArray chain;
  for (const uint32_t edge : table.EdgesAt(1)) chain.Add(edge);
  EXPECT_THAT(chain, ElementsAre(3, 1, 0));
  EXPECT_EQ(table.FindEdge(0, 3), kNoIndex);
  EXPECT_EQ(table.FindEdge(9, 0), kNoIndex) << "a vertex the table lacks";
}

// Build lets the chains go; an edge added afterwards must find them made again, with itself in front.
TEST(EdgeTableAfterBuild, AddsToChainsMadeAgain) {
  KLREdgeTable table;
  ASSERT_TRUE(table.Build(MakeSquare()));
  // The first two arguments are vertices and the third a face. The square has vertices 0 to 3, so
  // 4 is refused.
  EXPECT_FALSE(table.AddEdge(4, 0, 2));
  EXPECT_TRUE(table.AddEdge(3, 0, 2));
  // The ends are given the other way round, yet this is the same edge: face 3 closes edge 5, which
  // keeps the direction 3 to 0 of its first face.
  EXPECT_TRUE(table.AddEdge(0, 3, 3));
  IndexArray chain;
  for (const uint32_t edge : table.EdgesAt(0)) chain.Add(edge);
  EXPECT_THAT(chain, ElementsAre(5, 2, 0));
  EXPECT_THAT(Fields(table.GetEdges()[5]), FieldsAre(2, 3, 3, 0, false));
  // The count is the highest face number plus one, so naming face 3 makes it four.
  EXPECT_EQ(table.GetFaceCount(), 4);
}

TEST_F(EdgeTable, ThirdFaceStartsAnotherEdgeAndDegenerateFacesCloseNoStranger) {
  Mesh mesh = MakeSquare();
  // Face 2 is the single point 0 and face 3 is (1, 2, 0). Edge 1 already has two faces, so side
  // 1-2 of face 3 opens a new edge, while its other sides close edges 2 and 0. The sides of face 2
  // run from 0 to 0 and can pair only with one another.
  mesh.positionIndices.Append(IndexArray{0, 0, 0, 1, 2, 0});
  const KLREdgeTable& table = Build(mesh);
  EXPECT_THAT(Fields(table.GetEdges()[table.FindEdge(2, 1)]), FieldsAre(3, kNoIndex, 1, 2, false));
  // Side 1-2 is looked up through the newest edge on those ends, so face 0 sees face 3 there too,
  // not face 1.
  EXPECT_THAT(geometry_.GetFaceEdges(0).neighbors, ElementsAre(3, 3, 3));
}

TEST_F(EdgeTable, AttributesOrderTheFacesAndFindSeams) {
  Mesh fold = MakeFold();
  fold.positionIndices = {1, 0, 3, 0, 1, 2};
  fold.normals = {{1, 0, 0}, {0, 1, 0}};
  fold.normalIndices = {0, 0, 0, 1, 1, 77};
  const KLREdgeTable& table = Build(fold);
  EXPECT_THAT(Fields(table.GetEdges()[0]), FieldsAre(1, 0, 1, 0, true))
      << "the inward normal with the greater x comes first";
  // The first four values belong to face 1, with normal index 1 at both ends, and the next four to
  // face 0, with normal index 0. The faces disagree about the normal, which makes the seam.
  EXPECT_THAT(table.GetAttributes()[0], FieldsAre(1, 1, 1, 0, 0, 0, 1, 0, false));
  // Index 77 lies past the two normals and has been brought back to the last one, in the
  // geometry's own array.
  EXPECT_EQ(geometry_.GetNormalIndices().Last(), 1);
  EXPECT_THAT(geometry_.GetFaceNormals(), IsEmpty());

  // New vertex normals are shared by the faces that meet at a vertex, so the seam must vanish from
  // the existing table without another build.
  geometry_.ComputeVertexNormals();
  EXPECT_FALSE(table.GetEdges()[0].normalSeam);
  EXPECT_THAT(table.GetAttributes()[0], FieldsAre(1, 0, 1, 0, 1, 0, 1, 0, false));

  geometry_.GetNormalIndices() = fold.positionIndices;
  ASSERT_TRUE(geometry_.BuildEdgeAttributes(true));
  EXPECT_THAT(table.GetAttributes()[1], FieldsAre(0, 3, 0, 3, 0, 0, 0, 0, false)) << "an open edge has no second side";
}

// The two triangles use different normal indices for the same vector. Seams are therefore a matter
// of value, not of index.
TEST_F(EdgeTable, EqualNormalsUnderTwoIndicesMakeNoSeam) {
  Mesh square = MakeSquare();
  square.normals = {{0, 0, 1}, {0, 0, 1}};
  square.normalIndices = {0, 0, 0, 1, 1, 1};
  const KLREdgeTable& table = Build(square);
  EXPECT_FALSE(table.GetEdges()[1].normalSeam);
  EXPECT_TRUE(table.GetAttributes()[1].coplanar);
}

// The triangle names vertex 4 and the first quad vertex 9, neither of which exists, so both are
// dropped. Quads 1 and 2 cover the same four sides in opposite directions, which leaves four
// closed edges. Dropped quads still count in the numbering, hence faces 1 and 2.
TEST_F(EdgeTable, SurvivesBadIndicesShortArraysAndMoreQuadsThanTriangles) {
  Mesh mesh = MakeSquare();
  mesh.positionIndices = {0, 1, 4};
  mesh.quadIndices = {0, 1, 2, 9, 0, 1, 3, 2, 2, 3, 1, 0};
  mesh.normalIndices = {5};
  mesh.texCoordIndices = {0, 0, 0};
  const KLREdgeTable& table = Build(mesh);
  ASSERT_EQ(table.GetEdges().size(), 4);
  EXPECT_THAT(Fields(table.GetEdges()[0]), FieldsAre(1, 2, 0, 1, false));
  EXPECT_THAT(table.GetAttributes()[0], FieldsAre(0, 0, 0, 0, 0, 0, 0, 0, false));
}

// Builds the table the slow and obvious way: each side joins the newest edge on its ends while that is open.
struct ReferenceTable {
  explicit ReferenceTable(const Mesh& mesh) : chains(mesh.VertexCount()) {
    const auto addPolygons = [&](std::span<const uint32_t> indices, size_t sides) {
      // Indices left over at the end that do not fill a polygon are ignored.
      for (size_t first = 0; first + sides <= indices.size(); first += sides) {
        const std::span<const uint32_t> polygon = indices.subspan(first, sides);
        if (*std::max_element(polygon.begin(), polygon.end()) >= chains.size()) continue;
        // Numbered by place in its own array, so triangle 0 and quad 0 share a number, and a
        // skipped polygon leaves a gap.
        const auto face = static_cast<uint32_t>(first / sides);
        faceCount = std::max(faceCount, face + 1);
        for (size_t i = 0; i < sides; ++i) Add(polygon[i], polygon[(i + 1) % sides], face);
      }
    };
    addPolygons(mesh.positionIndices, 3);
    addPolygons(mesh.quadIndices, 4);
  }

  void Add(uint32_t a, uint32_t b, uint32_t face) {
    // Ordering the ends makes 1-2 and 2-1 one key. The value offered is the number the next edge
    // would get, and it is stored just when the key is new.
    const auto [newest, added] = newestOnEnds.try_emplace(std::minmax(a, b), static_cast<uint32_t>(edges.size()));
    if (!added && edges[newest->second].IsOpen()) {
      edges[newest->second].face1 = face;
      return;
    }
    // For ends whose newest edge already has two faces, this moves the entry on to the edge about
    // to be added; for a new key it changes nothing.
    newest->second = static_cast<uint32_t>(edges.size());
    chains[a].insert(chains[a].begin(), newest->second);
    // An edge whose ends coincide enters the same chain twice, and the table has to list it twice
    // as well.
    chains[b].insert(chains[b].begin(), newest->second);
    edges.push_back({.face0 = face, .vertexA = a, .vertexB = b});
  }

  std::vector<KLREdge> edges;
  std::vector<std::vector<uint32_t>> chains;
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> newestOnEnds;
  uint32_t faceCount = 0;
};

// A sphere of 20,000 triangles, with repeated, degenerate, flipped and stray faces and some quads over it.
TEST_F(EdgeTable, MatchesTheObviousTableOnABigMeshWithOddFaces) {
  KLRGeometry3d sphere;
  BuildSphere(sphere, 100);
  Mesh mesh = sphere.GetMesh();
  // A fixed seed makes the same mesh on every run, so a reported edge number can be looked into
  // again.
  std::mt19937 random(7);
  // The range is two larger than the vertex count, so a few faces get an index that no vertex has
  // and must be skipped.
  const auto vertex = [&] { return static_cast<uint32_t>(random() % (mesh.VertexCount() + 2)); };
  for (int i = 0; i < 3000; ++i) {
    const uint32_t face = static_cast<uint32_t>(random() % mesh.FaceCount());
    const uint32_t a = mesh.positionIndices[face * 3], b = mesh.positionIndices[face * 3 + 1];
    const std::array<uint32_t, 3> extra[] = {{a, b, vertex()}, {b, a, vertex()}, {a, a, b}, {a, a, a}};
    mesh.positionIndices.Append(extra[i % 4]);
    mesh.quadIndices.Append(std::array{vertex(), a, b, vertex()});
  }
  const ReferenceTable expected(mesh);
  // Build takes its mesh by value, which leaves this one intact for the loop over the vertices.
  const KLREdgeTable& table = Build(mesh);

  ASSERT_EQ(table.GetEdges().size(), expected.edges.size());
  for (size_t i = 0; i < expected.edges.size(); ++i) {
    const KLREdge& e = expected.edges[i];
    ASSERT_THAT(Fields(table.GetEdges()[i]), FieldsAre(e.face0, e.face1, e.vertexA, e.vertexB, false)) << "edge " << i;
  }
  for (uint32_t v = 0; v < mesh.VertexCount(); ++v) {
    std::vector<uint32_t> chain;
    for (const uint32_t edge : table.EdgesAt(v)) chain.push_back(edge);
    ASSERT_EQ(chain, expected.chains[v]) << "vertex " << v;
  }
  EXPECT_EQ(table.GetFaceCount(), expected.faceCount);
}

}  // namespace
}  // namespace dioramix
