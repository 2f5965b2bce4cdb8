/*
 * Turns generated meshes into the contents of a caller's geometry. Each shape's builder passes its
 * mesh, shape kind and name to Fill, which hands the arrays over and then derives the edge table
 * and bounds from them. The panorama sphere takes a path of its own.
 */
#include "scene/objects/primitives.h"

#include <utility>

#include "scene/objects/panorama_mesh.h"
#include "scene/objects/primitive_meshes.h"

namespace dioramix {
namespace {

bool Fill(KLRGeometry3d& geometry, std::optional<Mesh> shape, ShapeKind kind, std::string_view name) {
  // An empty shape, one its maker refused, ends here before the geometry is touched. The positions
  // go first, so that a refusal leaves the other arrays as they were.
  if (!shape || !geometry.SetPoints3(GeometryPointKind::Positions, shape->positions)) return false;
  Mesh& mesh = geometry.GetMesh();
  // Point arrays and index arrays are of different types, and the braced list of a loop needs a
  // single one, hence two loops.
  for (const auto points : {&Mesh::normals, &Mesh::texCoords}) mesh.*points = std::move((*shape).*points);
  for (const auto indices :
       {&Mesh::positionIndices, &Mesh::normalIndices, &Mesh::texCoordIndices, &Mesh::faceMaterials}) {
    mesh.*indices = std::move((*shape).*indices);
  }
  if (!geometry.SetName(name)) return false;
  // The edge table and the bounds depend on the new positions and indices, so both come after the
  // moves.
  geometry.BuildEdgeTable();
  geometry.UpdateBounds();
  geometry.SetRuno(true);
  geometry.SetShapeKind(kind);
  return true;
}

}  // namespace

bool BuildSphere(KLRGeometry3d& geometry, uint32_t resolution) {
  return Fill(geometry, MakeSphereMesh(resolution), ShapeKind::Sphere, "Sphere");
}

// The cube has a fixed size and its maker returns a plain mesh, so the optional that Fill receives
// is always set.
bool BuildCube(KLRGeometry3d& geometry, bool cubeMapping, bool onGround) {
  return Fill(geometry, MakeCubeMesh(cubeMapping, onGround), ShapeKind::Cube, "Cube");
}

bool BuildCylinder(KLRGeometry3d& geometry, uint32_t resolution, uint32_t segments, float startDegrees,
                   float endDegrees, bool mirrorU, bool onGround) {
  return Fill(geometry, MakeCylinderMesh(resolution, segments, startDegrees, endDegrees, mirrorU, onGround),
              ShapeKind::Cylinder, "Cylinder");
}

bool BuildBox(KLRGeometry3d& geometry, uint32_t resolution, bool onGround) {
  return Fill(geometry, MakeBoxMesh(resolution, onGround), ShapeKind::Box, "Box");
}

bool BuildPyramid(KLRGeometry3d& geometry, uint32_t resolution, bool onGround) {
  return Fill(geometry, MakePyramidMesh(resolution, onGround), ShapeKind::Pyramid, "Pyramid");
}

bool BuildCone(KLRGeometry3d& geometry, uint32_t resolution, uint32_t segments, bool onGround) {
  return Fill(geometry, MakeConeMesh(resolution, segments, onGround), ShapeKind::Cone, "Cone");
}

bool BuildPlane(KLRGeometry3d& geometry, uint32_t resolution, uint32_t segments) {
  return Fill(geometry, MakePlaneMesh(resolution, segments), ShapeKind::Plane, "Plane");
}

bool BuildIpixMesh(KLRGeometry3d& geometry) {
  Mesh sphere = MakeSphericalPanoramaMesh();
  if (!geometry.SetPoints3(GeometryPointKind::Positions, sphere.positions)) return false;
  // Fill does not carry quad indices, which this sphere has, so its arrays are moved here. The
  // geometry's normals are not replaced.
  geometry.GetTexCoords() = std::move(sphere.texCoords);
  geometry.GetQuadIndices() = std::move(sphere.quadIndices);
  geometry.GetPositionIndices() = std::move(sphere.positionIndices);
  geometry.UpdateBounds();
  geometry.SetRuno(true);
  return true;
}

}  // namespace dioramix
