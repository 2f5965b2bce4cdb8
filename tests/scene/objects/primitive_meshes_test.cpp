/*
 * Runs the mesh builders over a table of shapes and compares each result with expected counts,
 * heights, winding, normals and texture layout. Shapes() builds the meshes afresh for each test
 * that loops over it, and SCOPED_TRACE names the shape when a check fails. Further tests cover
 * arguments that must yield no mesh, arguments that yield a mesh without faces, and the spherical
 * panorama, whose vertices are checked at a few landmark indices.
 */
#include "scene/objects/primitive_meshes.h"

#include <map>
#include <set>

#include "scene/objects/edge_table.h"
#include "scene/objects/panorama_mesh.h"
#include "support/meshes.h"

namespace dioramix {
namespace {

using testing::ElementsAre;

// The later fields may be left out of an initializer, as the table of empty shapes does; they are
// then zero.
struct Shape {
  const char* name;
  std::optional<Mesh> mesh;
  std::array<size_t, 4> counts;  // Positions, normals, texture coordinates, faces.
  size_t materials;
  float bottom, top;
};

// In a closed triangle mesh without holes the face count is twice the position count less four:
// the box has 2 * 16 - 4 = 28. The plane is the open exception, with 4 * 3 = 12 points and 3 * 2
// cells of two triangles each, which makes 12 faces.
std::vector<Shape> Shapes() {
  return {
      {"sphere", MakeSphereMesh(20), {422, 422, 443, 840}, 1, -1, 1},
      {"cube", MakeCubeMesh(false, true), {8, 6, 4, 12}, 6, 0, 1},
      {"cross cube", MakeCubeMesh(true, false), {8, 6, 14, 12}, 1, -0.5f, 0.5f},
      {"cylinder", MakeCylinderMesh(20, 20, 0, 360, false, true), {422, 22, 445, 840}, 3, 0, 1},
      {"one band", MakeCylinderMesh(6, 9, 0, 0, false, false), {14, 8, 18, 24}, 3, -0.5f, 0.5f},
      {"sector", MakeCylinderMesh(5, 4, 30, 300, false, true), {14, 10, 16, 24}, 5, 0, 1},
      {"box", MakeBoxMesh(3, true), {16, 6, 8, 28}, 6, 0, 1},
      {"pyramid", MakePyramidMesh(3, false), {13, 5, 9, 22}, 5, -0.5f, 0.5f},
      {"least pyramid", MakePyramidMesh(1, true), {5, 5, 5, 6}, 5, 0, 1},
      {"cone", MakeConeMesh(8, 3, true), {34, 9, 38, 64}, 2, 0, 1},
      {"plane", MakePlaneMesh(3, 2), {12, 1, 12, 12}, 1, 0, 0},
  };
}

TEST(PrimitiveMeshes, HaveTheirCountsAndHeights) {
  for (const Shape& shape : Shapes()) {
    SCOPED_TRACE(shape.name);
    const Mesh& mesh = shape.mesh.value();
    EXPECT_THAT(shape.counts,
                ElementsAre(mesh.positions.size(), mesh.normals.size(), mesh.texCoords.size(), mesh.FaceCount()));
    EXPECT_EQ(std::set(mesh.faceMaterials.begin(), mesh.faceMaterials.end()).size(), shape.materials);
    const auto [lowest, highest] =
        std::minmax_element(mesh.positions.begin(), mesh.positions.end(), [](Point3 a, Point3 b) { return a.y < b.y; });
    EXPECT_NEAR(lowest->y, shape.bottom, 1e-4);
    EXPECT_NEAR(highest->y, shape.top, 1e-4);
  }
}

TEST(PrimitiveMeshes, AreClosedAndFaceTheWayOfTheirNormals) {
  for (const Shape& shape : Shapes()) {
    SCOPED_TRACE(shape.name);
    const Mesh& mesh = shape.mesh.value();
    for (size_t corner = 0; corner < mesh.positionIndices.size(); ++corner) {
      // Integer division finds the first corner of the face: corner 7 gives 7 / 3 * 3 = 6. The
      // limit of 0.5 leaves room for smooth normals that lean away from the flat face, while a
      // face wound the wrong way gives a negative product.
      ASSERT_GT(Dot(FacingOf(mesh, &mesh.positionIndices[corner / 3 * 3]), NormalAtCorner(mesh, corner)), 0.5f);
      ASSERT_NEAR(Length(NormalAtCorner(mesh, corner)), 1, 1e-5);
    }
    KLREdgeTable table;
    table.Build(mesh);
    // An open edge belongs to a single face. Equal top and bottom pick out the plane, whose rim
    // has 3 + 2 + 3 + 2 = 10 such edges; the other shapes must have none.
    EXPECT_EQ(std::count_if(table.GetEdges().begin(), table.GetEdges().end(), std::mem_fn(&KLREdge::IsOpen)),
              shape.top == shape.bottom ? 10 : 0);
  }
}

TEST(PrimitiveMeshes, NeverMirrorTheTextureAndKeepItUprightOnTheSides) {
  for (const Shape& shape : Shapes()) {
    SCOPED_TRACE(shape.name);
    const Mesh& mesh = shape.mesh.value();
    for (size_t first = 0; first < mesh.positionIndices.size(); first += 3) {
      const auto uv = [&](size_t k) { return mesh.texCoords[mesh.texCoordIndices[first + k]]; };
      // The sign tells which way the face turns in texture space, so a mirrored face would give a
      // positive value. Zero is allowed for a face whose texture corners lie on one line.
      ASSERT_LE(Cross(uv(1) - uv(0), uv(2) - uv(0)).z, 0) << "face " << first / 3;
      // Faces that point nearly straight up or down count as caps. This also skips the whole
      // plane, for which the division below would be by zero.
      const bool isSide = std::abs(FacingOf(mesh, &mesh.positionIndices[first]).y) < 0.9f;
      // Of the shapes in the table, just the cross cube has 14 texture coordinates. Its sides
      // share one unfolded picture, so the height rule does not apply to it.
      for (size_t k = 0; isSide && mesh.texCoords.size() != 14 && k < 3; ++k) {
        const float y = mesh.positions[mesh.positionIndices[first + k]].y;
        ASSERT_NEAR(uv(k).y, (y - shape.bottom) / (shape.top - shape.bottom), 2e-3) << "face " << first / 3;
      }
    }
  }
}

TEST(PrimitiveMeshes, RefuseTooFewCellsAndTooMany) {
  // Several of these sizes wrap in 32 bits: 65536 * 65536 cells is 2^32, which would become 0 and
  // look like a small mesh.
  const std::optional<Mesh> refused[] = {
      MakeSphereMesh(1),
      MakeSphereMesh(1414),
      MakeSphereMesh(UINT32_MAX),
      MakeCylinderMesh(4, 0, 0, 360, false, true),
      MakeCylinderMesh(4, 1, NAN, 360, false, true),
      MakeCylinderMesh(UINT32_MAX, UINT32_MAX, 0, 360, false, true),
      MakeBoxMesh(0, true),
      MakeBoxMesh(1u << 30, true),
      MakePyramidMesh(0, true),
      MakeConeMesh(3, 0, true),
      MakePlaneMesh(1 << 16, 1 << 16),
  };
  for (size_t i = 0; i < std::size(refused); ++i) EXPECT_FALSE(refused[i]) << "case " << i;
  EXPECT_TRUE(MakeCylinderMesh(4, 0, 0, 90, false, true)) << "a sector always has one band";
}

TEST(PrimitiveMeshes, WithoutCellsHaveFinitePointsAndNoFaces) {
  const Shape kEmpty[] = {
      {"cylinder", MakeCylinderMesh(0, 3, 0, 360, false, true), {2, 2, 8, 0}},
      {"sector", MakeCylinderMesh(0, 1, 10, 20, false, true), {4, 3, 6, 0}},
      {"cone", MakeConeMesh(0, 2, true), {2, 1, 5, 0}},
      {"plane without columns", MakePlaneMesh(0, 2), {3, 1, 3, 0}},
      {"plane without rows", MakePlaneMesh(2, 0), {3, 1, 3, 0}},
  };
  const auto finite = [](const PointArray& points) {
    // One test covers all three coordinates, because an infinity or NaN in any of them makes the
    // sum of squares infinite or NaN.
    return std::all_of(points.begin(), points.end(), [](Point3 p) { return std::isfinite(Dot(p, p)); });
  };
  for (const Shape& shape : kEmpty) {
    SCOPED_TRACE(shape.name);
    const Mesh& mesh = shape.mesh.value();
    EXPECT_THAT(shape.counts,
                ElementsAre(mesh.positions.size(), mesh.normals.size(), mesh.texCoords.size(), mesh.FaceCount()));
    EXPECT_TRUE(finite(mesh.positions) && finite(mesh.normals) && finite(mesh.texCoords));
  }
}

TEST(PrimitiveMeshes, SphereNormalsRadiateFromAboveTheCenter) {
  const Mesh sphere = MakeSphereMesh(2).value();
  EXPECT_THAT(sphere.positions[2], IsRoughly({1, 0, 0}));
  // The expected direction runs from (0, 0.5, 0) to the point (1, 0, 0), not from the origin.
  EXPECT_THAT(sphere.normals[2], IsRoughly(Normalized({1, -0.5f, 0})));
}

TEST(PanoramaMesh, MapsEachHemisphereOntoItsDisc) {
  const Mesh mesh = MakeSphericalPanoramaMesh();
  // The points are 32 rows of 45 plus two poles: 32 * 45 + 2 = 1442. Two times 15 bands of 45
  // quads make 1350, and a ring of 45 triangles at each pole makes 90.
  ASSERT_THAT((std::array{mesh.VertexCount(), mesh.QuadCount(), mesh.FaceCount()}), ElementsAre(1442, 1350, 90));
  // Rows 15 and 16 both lie on the rim at z = 0, since a rim point needs a different texture
  // coordinate in each disc. Column 15 of 45 is a third of a turn, so x is -0.5 and y is -0.866;
  // on the disc around (0.5, 1.25) that gives u = 0.5 - 0.25 = 0.25 and v = 1.25 - 0.25 * 0.866 =
  // 1.0335.
  const std::map<uint32_t, std::pair<Point3, Point3>> landmarks = {
      {1440, {{0, 0, 0.866f}, {0.5f, 0.75f, 0}}},
      {1441, {{0, 0, -0.866f}, {0.5f, 1.25f, 0}}},
      {15 * 45, {{1, 0, 0}, {1, 0.75f, 0}}},
      {16 * 45 + 15, {{-0.5f, -0.866f, 0}, {0.25f, 1.0335f, 0}}},
  };
  for (const auto& [vertex, expected] : landmarks) {
    EXPECT_THAT(mesh.positions[vertex], IsRoughly(expected.first));
    EXPECT_THAT(mesh.texCoords[vertex], IsRoughly(expected.second));
  }
  for (const auto& [indices, corners] : {std::pair{&mesh.positionIndices, 3}, std::pair{&mesh.quadIndices, 4}}) {
    for (const uint32_t* face = indices->begin(); face != indices->end(); face += corners) {
      // The origin is inside the mesh, so a position doubles as the outward direction, and a
      // positive product means that the face looks outward.
      ASSERT_GT(Dot(FacingOf(mesh, face), mesh.positions[*face]), 0.5f);
    }
  }
}

}  // namespace
}  // namespace dioramix
