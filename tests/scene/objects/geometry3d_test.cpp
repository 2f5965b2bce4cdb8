/*
 * Checks how a geometry's arrays change together: faces entered as polygons, strided copies or
 * single triples, positions with their bounds and base copies, and properties with the flags they
 * raise. The last tests cover skinning helpers that work on bit masks, where weights pair up with
 * the set bits in ascending order. Most expected values come from meshes of a few points and can
 * be worked out by hand.
 */
#include "scene/objects/geometry3d.h"

#include "support/meshes.h"

namespace dioramix {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The size comes first because it fixes which bits exist; those not listed stay clear.
BitArray Bits(uint32_t count, std::initializer_list<uint32_t> set) {
  BitArray bits;
  bits.SetBitCount(count);
  for (const uint32_t bit : set) bits.Set(bit);
  return bits;
}

// Two corners make no face, so the first end is refused but the polygon stays open. The next three
// indices extend it to 5, 6, 7, 8, 9, which becomes a fan around 5. Normal indices alone do not
// count as faces.
TEST(Geometry3d, PolygonsBecomeFansInTheirOwnArray) {
  KLRGeometry3d geometry;
  geometry.BeginPolygon(PolygonKind::Normals);
  for (const uint32_t index : {5, 6}) geometry.AddPolygonIndex(index);
  EXPECT_FALSE(geometry.EndPolygon());
  for (const uint32_t index : {7, 8, 9}) geometry.AddPolygonIndex(index);
  EXPECT_TRUE(geometry.EndPolygon());
  EXPECT_THAT(geometry.GetNormalIndices(), ElementsAre(5, 6, 7, 5, 7, 8, 5, 8, 9));
  EXPECT_EQ(geometry.GetIndexCount(GeometryIndexKind::Normals), 9);
  EXPECT_EQ(geometry.GetFaceCount(), 0);
}

TEST(Geometry3d, FaceAccessIsChecked) {
  KLRGeometry3d geometry;
  // With a stride of 4, two faces need 4 + 3 = 7 values, since the last one needs no padding,
  // while three would need 11. The 99 is padding and must not turn up in a face.
  const uint32_t padded[] = {0, 1, 2, 99, 2, 1, 3};
  EXPECT_FALSE(geometry.SetFaces(3, padded, 4));
  // Three indices for each of this many faces would not fit in 32 bits, so the count has to be
  // refused before it is multiplied.
  EXPECT_FALSE(geometry.SetFaces(UINT32_MAX));
  ASSERT_TRUE(geometry.SetFaces(2, padded, 4));
  EXPECT_EQ(geometry.GetIndexTriple(GeometryIndexKind::Normals, 1), (Triangle{2, 1, 3}));
  EXPECT_FALSE(geometry.GetIndexTriple(GeometryIndexKind::Normals, 2));
  EXPECT_FALSE(geometry.GetIndexTriple(GeometryIndexKind{-1}, 0));
  EXPECT_FALSE(geometry.SetFace(2, {0, 0, 0}));
  EXPECT_FALSE(geometry.SetQuad(0, {0, 0, 0, 0}));
}

TEST(Geometry3d, NewPositionsRenewTheBoundsAndAnyBasePositions) {
  KLRGeometry3d geometry;
  const PointArray first{{1, 2, 3}, {-1, 5, 4}}, second{{7, 7, 7}};
  geometry.SetPoints3(GeometryPointKind::Positions, first);
  geometry.UpdateBounds();
  // Nothing has changed since the first update, so the generation number must stay at 1.
  geometry.UpdateBounds();
  EXPECT_EQ(geometry.GetBounds(), (Box3{{-1, 2, 3}, {1, 5, 4}}));
  EXPECT_EQ(geometry.GetValue<int32_t>("gnID"_cc), 1);
  EXPECT_THAT(geometry.GetBasePositions(), IsEmpty());

  geometry.SetPoints3(GeometryPointKind::BasePositions, geometry.GetPositions());
  geometry.SetPoints3(GeometryPointKind::Positions, second);
  geometry.UpdateBounds();
  // Base positions are renewed just when there are some: they stayed empty after the first update,
  // and now they follow the new positions.
  EXPECT_EQ(geometry.GetBasePositions(), second);
  EXPECT_EQ(geometry.GetValue<int32_t>("gnID"_cc), 2);
}

// A stride of 2 writes x and y. The existing point keeps its z of 9, and the point that had to be
// added gets 0.
TEST(Geometry3d, ShortStridesKeepTheOtherComponents) {
  KLRGeometry3d geometry;
  geometry.GetTexCoords() = {{9, 9, 9}};
  ASSERT_TRUE(geometry.SetPoints(GeometryPointKind::TexCoords, FloatArray{1, 2, 3, 4}, 2));
  std::array<float, 6> out;
  geometry.GetPoints3(GeometryPointKind::TexCoords, out);
  EXPECT_THAT(out, ElementsAre(1, 2, 9, 3, 4, 0));
}

// A single point has no size to divide by, so the matrix leaves it in place. With two points the
// largest extent is 8, along y, and one factor serves all axes: (4 - 2) / 8 = 0.25, 8 / 8 = 1 and
// 0.
TEST(Geometry3d, FitToUnitBoxNeedsAnExtent) {
  KLRGeometry3d geometry;
  geometry.SetPoints3(GeometryPointKind::Positions, PointArray{{2, 2, 2}});
  geometry.FitToUnitBox();
  EXPECT_EQ(geometry.GetObjectMatrix().TransformPoint({2, 2, 2}), (Point3{2, 2, 2}));
  geometry.SetPoints3(GeometryPointKind::Positions, PointArray{{2, 2, 2}, {4, 10, 2}});
  geometry.FitToUnitBox();
  EXPECT_EQ(geometry.GetObjectMatrix().TransformPoint({4, 10, 2}), (Point3{0.25f, 1, 0}));
}

TEST(Geometry3d, FlipFacesReversesNormalsWindingAndBackFaces) {
  KLRGeometry3d geometry;
  geometry.GetMesh() = MakeSquare();
  geometry.GetNormals() = {{0, 0, 1}};
  geometry.GetTexCoordIndices() = {4, 5, 6, 7};
  geometry.FlipFaces();
  // Swapping the first two corners of a triangle reverses its winding: (0, 1, 2) becomes (1, 0,
  // 2). A fourth texture index that starts no full triple stays where it is.
  EXPECT_THAT(geometry.GetPositionIndices(), ElementsAre(1, 0, 2, 1, 2, 3));
  EXPECT_THAT(geometry.GetTexCoordIndices(), ElementsAre(5, 4, 6, 7));
  EXPECT_THAT(geometry.GetNormals(), ElementsAre(Point3{0, 0, -1}));
  EXPECT_EQ(geometry.GetBackFaceDir(), -1);
}

TEST(Geometry3d, OnlySomePropertiesMarkItDirty) {
  KLRGeometry3d geometry;
  EXPECT_EQ(geometry.GetPropertyId(8), "rens"_cc);
  EXPECT_FALSE(geometry.SetValue("numv"_cc, 3));
  EXPECT_TRUE(geometry.SetValue("cres"_cc, 0.8f));
  EXPECT_TRUE(geometry.SetValue("rens"_cc, -2));
  EXPECT_TRUE(geometry.TestFlag(GeometryFlag::NormalsStale));
  EXPECT_FALSE(geometry.IsDirty());
  // Any nonzero value counts as true. Cutting 256 down to one byte would have given 0.
  EXPECT_TRUE(geometry.SetValue("cull"_cc, 256));
  EXPECT_EQ(geometry.GetValue<int32_t>("cull"_cc), 1);
  EXPECT_TRUE(geometry.IsDirty());
}

TEST(Geometry3d, ClearKeepsTheBaseArraysAndTheGroupEntries) {
  KLRGeometry3d geometry;
  geometry.GetMesh() = MakeSquare();
  geometry.GetBasePositions() = geometry.GetPositions();
  geometry.GetVertexGroups().Add(std::make_unique<KLRVertexGroup>());
  geometry.BuildEdgeTable();
  geometry.Clear();
  EXPECT_EQ(geometry.GetFaceCount(), 0);
  EXPECT_EQ(geometry.GetEdgeTable(), nullptr);
  EXPECT_EQ(geometry.GetBasePositions().size(), 4);
  // The group is freed but its place in the list remains, as a null entry.
  EXPECT_THAT(geometry.GetVertexGroups(), ElementsAre(testing::IsNull()));
}

TEST(Geometry3d, TransformVerticesReplacesOrAddsByWeight) {
  const Point3 x{1, 0, 0};
  const std::vector<Point3> source(20, x);
  std::vector<Point3> positions(20), normals(20);
  Matrix34 matrix(2);
  matrix.Translate({0, 8, 0});
  // Members 3 and 17 have vertices and 22 does not, since there are just 20. The third weight, 9,
  // belongs to 22 and has no effect.
  const BitArray mask = Bits(24, {3, 17, 22});

  KLRGeometry3d::TransformVertices(matrix, mask, source, positions);
  KLRGeometry3d::TransformVertices(matrix, mask, source, positions, source, normals, FloatArray{0.5f, 0.25f, 9});
  // Without weights the result replaces the position: (2, 8, 0). With them it is added: at 3, half
  // of that gives (3, 12, 0), and at 17, a quarter gives (2.5, 10, 0).
  EXPECT_EQ(positions[3], (Point3{3, 12, 0}));
  EXPECT_EQ(positions[17], (Point3{2.5f, 10, 0}));
  EXPECT_EQ(normals[17], x * 0.5f);
  EXPECT_EQ(std::count(positions.begin(), positions.end(), Point3()), 18);

  KLRGeometry3d::TransformVertices(matrix, mask, source, positions, {}, {}, FloatArray{1});
  EXPECT_EQ(positions[17], (Point3{2.5f, 10, 0})) << "a member without a weight stays";
}

// Face 1 marks vertices 2, 3 and 4. Face 2 names vertex 8 of 8 and is left out whole, and face 3
// has no indices. Bit 7, set beforehand, is cleared.
TEST(Geometry3d, MarkFaceVerticesSkipsFacesThatAreBadOrMissing) {
  BitArray vertices = Bits(8, {7});
  ASSERT_TRUE(KLRGeometry3d::MarkFaceVertices(Bits(4, {1, 2, 3}), IndexArray{0, 1, 2, 2, 3, 4, 5, 6, 8}, vertices, 8));
  EXPECT_THAT(vertices.Bytes()[0], 0b00011100);
}

TEST(VertexGroup, WeightsStayInTheOrderOfTheMembers) {
  KLRVertexGroup group;
  group.members = Bits(20, {2, 17});
  EXPECT_TRUE(group.SetWeight(9, 0.5f));
  EXPECT_TRUE(group.SetWeight(0, 0.25f));
  EXPECT_TRUE(group.SetWeight(17, 0.75f));
  EXPECT_FALSE(group.SetWeight(20, 1));
  // Members are now 0, 2, 9 and 17. Setting a weight makes a vertex a member, and member 2, never
  // given one, gets 1.
  EXPECT_THAT(*group.weights, ElementsAre(0.25f, 1, 0.5f, 0.75f));
  // 16 is not a member, so the answer is the place of the last member below it, 9. A number past
  // the end gives the last place.
  EXPECT_EQ(group.MemberIndex(16), 2);
  EXPECT_EQ(group.MemberIndex(INT32_MAX), 3);
}

}  // namespace
}  // namespace dioramix
