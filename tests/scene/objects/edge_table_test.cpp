#include "scene/objects/edge_table.h"

#include "scene/objects/geometry3d.h"
#include "support/meshes.h"

namespace dioramix {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;
using testing::IsEmpty;

class EdgeTable : public testing::Test {
 protected:
  const KLREdgeTable& Build(Mesh mesh) {
    geometry_.GetMesh() = std::move(mesh);
    EXPECT_TRUE(geometry_.BuildEdgeTable());
    return *geometry_.GetEdgeTable();
  }

  KLRGeometry3d geometry_;
};

TEST_F(EdgeTable, JoinsTwoFacesAndChainsNewestFirst) {
  const KLREdgeTable& table = Build(MakeSquare());
  EXPECT_EQ(table.GetEdges().size(), 5);
  EXPECT_THAT(table.GetEdges()[1], FieldsAre(0, 1, 1, 2, false));
  EXPECT_THAT(table.GetAttributes(), IsEmpty());
  EXPECT_THAT(geometry_.GetFaceEdges(1), FieldsAre(Triangle{1, 3, 4}, Triangle{0, kNoIndex, kNoIndex}));
  IndexArray chain;
  for (const uint32_t edge : table.EdgesAt(1)) chain.Add(edge);
  EXPECT_THAT(chain, ElementsAre(3, 1, 0));
  EXPECT_EQ(table.FindEdge(0, 3), kNoIndex);
}

TEST_F(EdgeTable, ThirdFaceStartsAnotherEdgeAndDegenerateFacesCloseNoStranger) {
  Mesh mesh = MakeSquare();
  mesh.positionIndices.Append(IndexArray{0, 0, 0, 1, 2, 0});
  const KLREdgeTable& table = Build(mesh);
  EXPECT_THAT(table.GetEdges()[table.FindEdge(2, 1)], FieldsAre(3, kNoIndex, 1, 2, false));
  EXPECT_THAT(geometry_.GetFaceEdges(0).neighbors, ElementsAre(3, 3, 3));
}

TEST_F(EdgeTable, AttributesOrderTheFacesAndFindSeams) {
  Mesh fold = MakeFold();
  fold.positionIndices = {1, 0, 3, 0, 1, 2};
  fold.normals = {{1, 0, 0}, {0, 1, 0}};
  fold.normalIndices = {0, 0, 0, 1, 1, 77};
  const KLREdgeTable& table = Build(fold);
  EXPECT_THAT(table.GetEdges()[0], FieldsAre(1, 0, 1, 0, true)) << "the inward normal with the greater x comes first";
  EXPECT_THAT(table.GetAttributes()[0], FieldsAre(1, 1, 1, 0, 0, 0, 1, 0, false));
  EXPECT_EQ(geometry_.GetNormalIndices().Last(), 1);
  EXPECT_THAT(geometry_.GetFaceNormals(), IsEmpty());

  geometry_.ComputeVertexNormals();
  EXPECT_FALSE(table.GetEdges()[0].normalSeam);
  EXPECT_THAT(table.GetAttributes()[0], FieldsAre(1, 0, 1, 0, 1, 0, 1, 0, false));

  geometry_.GetNormalIndices() = fold.positionIndices;
  ASSERT_TRUE(geometry_.BuildEdgeAttributes(true));
  EXPECT_THAT(table.GetAttributes()[1], FieldsAre(0, 3, 0, 3, 0, 0, 0, 0, false)) << "an open edge has no second side";
}

TEST_F(EdgeTable, EqualNormalsUnderTwoIndicesMakeNoSeam) {
  Mesh square = MakeSquare();
  square.normals = {{0, 0, 1}, {0, 0, 1}};
  square.normalIndices = {0, 0, 0, 1, 1, 1};
  const KLREdgeTable& table = Build(square);
  EXPECT_FALSE(table.GetEdges()[1].normalSeam);
  EXPECT_TRUE(table.GetAttributes()[1].coplanar);
}

TEST_F(EdgeTable, SurvivesBadIndicesShortArraysAndMoreQuadsThanTriangles) {
  Mesh mesh = MakeSquare();
  mesh.positionIndices = {0, 1, 4};
  mesh.quadIndices = {0, 1, 2, 9, 0, 1, 3, 2, 2, 3, 1, 0};
  mesh.normalIndices = {5};
  mesh.texCoordIndices = {0, 0, 0};
  const KLREdgeTable& table = Build(mesh);
  ASSERT_EQ(table.GetEdges().size(), 4);
  EXPECT_THAT(table.GetEdges()[0], FieldsAre(1, 2, 0, 1, false));
  EXPECT_THAT(table.GetAttributes()[0], FieldsAre(0, 0, 0, 0, 0, 0, 0, 0, false));
}

}  // namespace
}  // namespace dioramix
