/*
 * Checks how faces that meet at a vertex are split into groups that share a normal. Each case
 * sends a small mesh through one helper, which runs the generator and puts its normals and indices
 * back into the mesh. The number of normals then tells how many groups formed.
 */
#include "outside/normals/smooth_normals.h"

#include "component/component_object.h"
#include "scene/normal_generator.h"
#include "scene/objects/primitive_meshes.h"
#include "support/meshes.h"

namespace dioramix {
namespace {

using testing::ElementsAre;

// Empty groups leave the choice to the crease angle.
Mesh WithNormals(Mesh mesh, float creaseDegrees, const IndexArray& groups = {}) {
  const auto generator = Query<INormalGenerator>(RunCreator(CreateNormalGenerator));
  NormalGenRequest request;
  request.positions = mesh.positions;
  request.faceIndices = mesh.positionIndices;
  request.creaseDegrees = creaseDegrees;
  request.groups = groups;
  EXPECT_EQ(generator->Generate(request), kOk);
  mesh.normals.Assign(request.outNormals);
  mesh.normalIndices.Assign(request.outNormalIndices);
  return mesh;
}

TEST(NormalGenerator, FirstGroupTakesTheSlotOfItsVertexAndOthersFollow) {
  const Mesh mesh = WithNormals(MakeFold(), 89);
  const Point3 x{1, 0, 0}, y{0, 1, 0};
  // Slots 0 to 3 belong to the four vertices, so the second face's corners on the fold get 4 and
  // 5.
  EXPECT_THAT(mesh.normalIndices, ElementsAre(0, 1, 2, 5, 4, 3));
  EXPECT_THAT(mesh.normals, ElementsAre(y, y, y, x, x, x));
}

TEST(NormalGenerator, FacesUpToTheAngleShareANormalWeightedByArea) {
  const Mesh mesh = WithNormals(MakeFold(), 90);
  EXPECT_EQ(mesh.normalIndices, mesh.positionIndices);
  // The face along x has twice the area.
  EXPECT_THAT(mesh.normals[0], IsRoughly(Normalized({2, 1, 0})));
}

TEST(NormalGenerator, MasksDecideInPlaceOfTheAngle) {
  EXPECT_EQ(WithNormals(MakeFold(), 0, {0b011, 0b110}).normals.size(), 4);
  // The masks share no bit, so both ends of the diagonal split: 4 + 2.
  EXPECT_EQ(WithNormals(MakeSquare(), 180, {0b01, 0b10}).normals.size(), 6);
  EXPECT_EQ(WithNormals(MakeFold(), 0, {1, 2, 4}).normals.size(), 4) << "a wrong number of masks means all smooth";
}

TEST(NormalGenerator, GroupsFollowEdges) {
  // Neighbouring sides turn by 360 / 12 = 30 degrees and join; caps meet them at 90 and do not.
  const Mesh cylinder = WithNormals(*MakeCylinderMesh(12, 1, 0, 360, false, true), 60);
  EXPECT_EQ(cylinder.normals.size(), 2 * 24 + 2) << "side and cap at each point of the rims";

  Mesh bowTie = MakeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}}, {0, 1, 2, 0, 3, 4});
  EXPECT_EQ(WithNormals(bowTie, 180).normals.size(), 6) << "a shared vertex alone joins nothing";

  Mesh twoSided = MakeSquare();
  twoSided.positionIndices = {0, 1, 2, 0, 2, 1, 2, 1, 3, 2, 3, 1};
  EXPECT_EQ(WithNormals(twoSided, 60).normals.size(), 8) << "four faces on one edge pair off by direction";
}

TEST(NormalGenerator, BadFacesAndUnusedVerticesGetDefaults) {
  // Index 4 is out of range, points 0 to 2 lie on one line, and the last index completes no face.
  const Mesh mesh = WithNormals(MakeMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 5}}, {3, 1, 4, 0, 1, 2, 1}), 60);
  EXPECT_THAT(mesh.normalIndices, ElementsAre(0, 0, 0, 0, 1, 2));
  EXPECT_THAT(mesh.normals, testing::AllOf(testing::SizeIs(4), testing::Each(Point3{0, 0, 1})));
}

}  // namespace
}  // namespace dioramix
