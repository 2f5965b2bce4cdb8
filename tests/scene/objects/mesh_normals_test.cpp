/*
 * Runs the ways of computing normals over small meshes and checks the normal found at each corner.
 * Face normals are stored pointing inwards and vertex normals outwards, so the signs in the
 * expected values differ on purpose. Smoothing and generating look up a generator through the
 * services, which lets a test swap in its own or leave it out.
 */
#include "scene/objects/mesh_normals.h"

#include "outside/normals/smooth_normals.h"
#include "scene/normal_generator.h"
#include "scene/objects/primitives.h"
#include "support/fake_services.h"
#include "support/meshes.h"

namespace dioramix {
namespace {

using testing::Each;
using testing::ElementsAre;
using testing::IsEmpty;

class Normals : public testing::Test {
 protected:
  Normals() { services_.AddClass(INormalGenerator::kClassPath, CreateNormalGenerator); }

  bool Smooth(float creaseCos) {
    // Tests assign whole new meshes, so the edge table is rebuilt for the faces that are there
    // now. The crease is a cosine: 0.5 means 60 degrees and -1 means 180.
    geometry_.BuildEdgeTable();
    geometry_.SetCreaseCos(creaseCos);
    return geometry_.SmoothNormals(&services_);
  }

  void ExpectFaceted() {
    for (size_t corner = 0; corner < mesh_.positionIndices.size(); ++corner) {
      // Dividing by 3 and multiplying again finds the first corner of the triangle: corner 7
      // belongs to the one starting at 6.
      ASSERT_THAT(NormalAtCorner(mesh_, corner), IsRoughly(FacingOf(mesh_, &mesh_.positionIndices[corner / 3 * 3])));
    }
  }

  FakeServices services_;
  KLRGeometry3d geometry_;
  // Refers to the geometry's own mesh, so assigning to it changes the geometry. It has to be
  // declared after `geometry_`, from which it is initialized.
  Mesh& mesh_ = geometry_.GetMesh();
};

TEST_F(Normals, FaceNormalsPointInAndVertexNormalsOut) {
  // This is 1 - 1/2048.
  constexpr float kNearlyOne = 0.99951171875f;
  mesh_ = MakeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {0, 1, 2, 0, 1, 3});
  ASSERT_TRUE(geometry_.ComputeVertexNormals());
  // The second face names vertex 3, but there are three positions, so its normal is zero and it
  // adds nothing to the vertices.
  EXPECT_THAT(mesh_.faceNormals, ElementsAre(Point3{0, 0, -1}, Point3()));
  EXPECT_THAT(mesh_.normals, Each(Point3{0, 0, kNearlyOne}));
  ASSERT_TRUE(geometry_.ComputeFaceNormals(true));
  EXPECT_EQ(mesh_.faceNormals[0], (Point3{0, 0, -kNearlyOne}));
}

TEST_F(Normals, FlatSurfacesStayIndexedByVertexUnlessGroupsPartThem) {
  mesh_ = MakeSquare();
  ASSERT_TRUE(Smooth(0.5f));
  EXPECT_THAT(mesh_.normalIndices, IsEmpty());
  ExpectFaceted();

  mesh_ = MakeFold();
  mesh_.smoothingGroups = {1, 2};
  ASSERT_TRUE(Smooth(-0.5f));
  // The result is this face's (0, 1, 0) plus half of the other's (1, 0, 0). The crease of 120
  // degrees would allow merging across the 90 degree fold, but the differing groups keep two
  // normals.
  EXPECT_THAT(NormalAtCorner(mesh_, 0), IsRoughly(Normalized({1, 2, 0})));
  EXPECT_THAT(NormalAtCorner(mesh_, 4), IsRoughly(Normalized({2, 1, 0})));
}

TEST_F(Normals, CreasedNormalsPointOutwards) {
  // Cube faces meet at 90 degrees, which is beyond both creases, 60 and 0 degrees, so every face
  // stays flat.
  for (const float creaseCos : {0.5f, 1.0f}) {
    BuildCube(geometry_, false, false);
    ASSERT_TRUE(Smooth(creaseCos));
    ExpectFaceted();
  }
}

TEST_F(Normals, CreaseOf180DegreesGivesVertexNormals) {
  BuildCube(geometry_, false, false);
  ASSERT_TRUE(Smooth(-1));
  ASSERT_EQ(mesh_.normals.size(), 8);
  EXPECT_THAT(mesh_.normalIndices, IsEmpty());
  // The limit is below 1 because a corner may touch two triangles of one face and lean towards it:
  // (2, 1, 1) against (1, 1, 1) gives about 0.94.
  for (size_t i = 0; i < 8; ++i) EXPECT_GT(Dot(mesh_.normals[i], Normalized(mesh_.positions[i])), 0.9f);

  mesh_.normals[0] = {7, 7, 7};
  ASSERT_TRUE(Smooth(-1));
  EXPECT_EQ(mesh_.normals[0], (Point3{7, 7, 7})) << "normals that are one for each vertex stay";
}

TEST_F(Normals, AHugeCreasedFanKeepsItsGeneratedNormals) {
  // Half a disc at z = 0 and half a disc at y = 0, which share the centre and the edge along +x.
  constexpr uint32_t kSpokes = 100'000;
  mesh_.positions = {{0, 0, 0}};
  for (uint32_t i = 0; i <= kSpokes; ++i) {
    const float angle = 6.0f * i / kSpokes - 3;
    mesh_.positions.Add({std::cos(angle), std::min(std::sin(angle), 0.0f), std::max(std::sin(angle), 0.0f)});
    // Vertex 0 is the center, so spoke i has index i + 1 and the triangle joins it to the spoke
    // before.
    if (i > 0) mesh_.positionIndices.Append(Triangle{0, i, i + 1});
  }
  ASSERT_TRUE(Smooth(0.5f));
  ExpectFaceted();
}

TEST_F(Normals, DegenerateAndBadFacesLeaveUnitNormalsAndValidIndices) {
  mesh_ = MakeSquare();
  mesh_.positionIndices = {0, 1, 2, 2, 1, 0, 1, 3, 3, 0, 1, 50};
  ASSERT_TRUE(Smooth(0.5f));
  // The last corner, which names vertex 50, is left out of the check.
  for (size_t corner = 0; corner < 11; ++corner) ASSERT_LT(mesh_.normalIndices[corner], mesh_.normals.size());
  // Subtracting a neighbor's equal normal would cancel to zero length, so this tests that unit
  // normals remain.
  geometry_.BlendNormals(-1);
  for (const Point3& normal : mesh_.normals) EXPECT_FLOAT_EQ(Length(normal), 1);
}

TEST_F(Normals, BlendingUsesSharedEdgesOnly) {
  const Point3 x{1, 0, 0}, y{0, 1, 0};
  mesh_ = MakeSquare();
  mesh_.normals = {x, x, y, y};
  geometry_.BuildEdgeTable();
  geometry_.BlendNormals(0.5f);
  // The two triangles share the edge between vertices 1 and 2. Vertex 1 becomes x plus half of y,
  // vertex 2 the reverse, and 0 and 3 stay as they were.
  EXPECT_THAT(mesh_.normals, ElementsAre(x, IsRoughly(Normalized({2, 1, 0})), IsRoughly(Normalized({1, 2, 0})), y));
  EXPECT_THAT(mesh_.baseNormals, ElementsAre(x, x, y, y));
}

TEST_F(Normals, GeneratingUsesGroupsUnlessGivenAnAngle) {
  mesh_ = MakeFold();
  mesh_.smoothingGroups = {1, 1};
  geometry_.SetValue("cres"_cc, 0.9f);
  ASSERT_TRUE(geometry_.GenerateNormals(&services_));
  // One shared group smooths over the fold despite the strict crease. With an angle given, the two
  // vertices on the fold get a normal for each side: 4 + 2 = 6.
  EXPECT_EQ(mesh_.normals.size(), 4);
  EXPECT_FALSE(geometry_.TestFlag(GeometryFlag::NormalsStale));
  ASSERT_TRUE(geometry_.GenerateNormals(&services_, 2.0f));
  EXPECT_EQ(mesh_.normals.size(), 6);
}

TEST_F(Normals, AGeneratorMayAnswerWithFaceNormalsAlone) {
  struct FlatGenerator : Implements<FlatGenerator, INormalGenerator> {
    ResultCode Generate(NormalGenRequest& request) override {
      request.outFaceNormals = normals;
      return kOk;
    }
    PointArray normals{{0, 1, 0}, {1, 0, 0}};
  };
  // Registered under the same path, this class takes the place of the one from the fixture.
  services_.AddClass(INormalGenerator::kClassPath, CreateObject<FlatGenerator>);
  mesh_ = MakeFold();
  ASSERT_TRUE(geometry_.GenerateNormals(&services_));
  ExpectFaceted();
  // The generator's outward (1, 0, 0) is stored negated, since face normals point inwards.
  EXPECT_EQ(mesh_.faceNormals[1], (Point3{-1, 0, 0}));
}

TEST_F(Normals, GeneratingFailsWithoutAGeneratorAndWithQuads) {
  FakeServices bare;
  mesh_ = MakeSquare();
  EXPECT_FALSE(geometry_.GenerateNormals(nullptr));
  EXPECT_FALSE(geometry_.GenerateNormals(&bare));
  mesh_.quadIndices = {0, 1, 3, 2};
  EXPECT_FALSE(Smooth(0.5f));
  // The failed calls must not leave partial results behind.
  EXPECT_THAT(mesh_.normals, IsEmpty());
}

}  // namespace
}  // namespace dioramix
