/*
 * Makes face normals, vertex normals and edge attributes for a mesh and keeps them in step.
 * SmoothNormals needs the edge table that BuildEdgeTable makes; it then either settles for one
 * normal per vertex or goes through GenerateNormals, which asks a host service for creased ones.
 * ComputeVertexNormals, GenerateNormals and SmoothNormals finish by bringing the attributes of an
 * existing edge table in line with the new normals.
 */
#include <algorithm>
#include <cmath>

#include "component/host_interfaces.h"
#include "foundation/numeric.h"
#include "scene/normal_generator.h"
#include "scene/objects/geometry3d.h"
#include "scene/objects/mesh_normals.h"

namespace dioramix {
namespace {

// An index past the end becomes the last one: with 4 points, 9 turns into 3. Without points there
// is no last one and Count() - 1 would wrap, so the indices stay as they are.
void ClampIndices(IndexArray& indices, const PointArray& points) {
  if (points.IsEmpty()) return;
  for (uint32_t& index : indices) index = std::min<uint32_t>(index, points.Count() - 1);
}

float DegreesFromCosine(float cosine) {
  // The clamp keeps a cosine rounded slightly past 1 or -1 from giving a NaN. 1 gives 0 degrees, 0
  // gives 90 and -1 gives 180.
  return static_cast<float>(std::acos(std::clamp<double>(cosine, -1, 1)) * 180 / kPi);
}

bool TakeFlatNormals(Mesh& mesh, std::span<const Point3> normals) {
  if (!mesh.normals.Assign(normals) || !mesh.faceNormals.Assign(normals) ||
      !mesh.normalIndices.SetCount(int64_t{3} * mesh.normals.Count())) {
    return false;
  }
  for (Point3& normal : mesh.faceNormals) normal *= kNormalSign;
  // The three corners of a face share its one normal: corners 6, 7 and 8 get index 2.
  for (uint32_t corner = 0; corner < mesh.normalIndices.size(); ++corner) mesh.normalIndices[corner] = corner / 3;
  return true;
}

bool TakeNormals(Mesh& mesh, const NormalGenRequest& request) {
  // Indexed normals win over flat ones. A request that comes back with neither still counts as a
  // success and leaves the mesh alone.
  if (request.outNormals.empty())
    return request.outFaceNormals.empty() || TakeFlatNormals(mesh, request.outFaceNormals);
  return mesh.normals.Assign(request.outNormals) && mesh.normalIndices.Assign(request.outNormalIndices);
}

}  // namespace

bool KLRGeometry3d::BuildEdgeTable() {
  if (mesh_.positions.IsEmpty()) return false;
  ClampIndices(mesh_.texCoordIndices, mesh_.texCoords);
  ClampIndices(mesh_.normalIndices, mesh_.normals);
  if (!edgeTable_) edgeTable_ = std::make_unique<KLREdgeTable>();
  return edgeTable_->Build(mesh_) && BuildEdgeAttributes(false);
}

bool KLRGeometry3d::BuildEdgeAttributes(bool force) {
  if (!edgeTable_) return false;
  if (!force && !edgeTable_->GetAttributes().empty()) return true;
  if (GetFaceCount() == 0) return false;
  if (mesh_.CornerNormals().empty() && mesh_.CornerTexCoords().empty()) {
    edgeTable_->ClearAttributes();
    return true;
  }

  // Face normals count only when there is exactly one per face. Otherwise unit normals are made
  // for this build and removed afterwards, even when the build fails.
  const bool borrowsFaceNormals = mesh_.faceNormals.size() != GetFaceCount();
  if (borrowsFaceNormals && !ComputeFaceNormals(true)) return false;
  const bool built = edgeTable_->BuildAttributes(mesh_);
  edgeAttrsSmooth_ = false;
  if (borrowsFaceNormals) mesh_.faceNormals.RemoveAll();
  return built;
}

FaceEdges KLRGeometry3d::GetFaceEdges(uint32_t face) const {
  FaceEdges result;
  const std::optional<Triangle> vertices = GetFace(face);
  if (!edgeTable_ || !vertices) return result;
  // Side 2 closes the triangle, from vertex 2 back to vertex 0. A side without an edge keeps the
  // neighbor that FaceEdges starts with.
  for (size_t side = 0; side < 3; ++side) {
    result.edges[side] = edgeTable_->FindEdge((*vertices)[side], (*vertices)[(side + 1) % 3]);
    if (result.edges[side] == kNoIndex) continue;
    const KLREdge& edge = edgeTable_->GetEdges()[result.edges[side]];
    result.neighbors[side] = edge.face0 == face ? edge.face1 : edge.face0;
  }
  return result;
}

bool KLRGeometry3d::ComputeFaceNormals(bool normalize) {
  PointArray normals = MakeFaceNormals(mesh_, normalize);
  if (normals.IsEmpty()) return false;
  mesh_.faceNormals = std::move(normals);
  return true;
}

bool KLRGeometry3d::ComputeVertexNormals(std::span<const Point3> faceNormals) {
  if (mesh_.faceNormals.size() != GetFaceCount()) mesh_.faceNormals.Clear();
  mesh_.normalIndices.Clear();
  if (faceNormals.empty() && mesh_.faceNormals.IsEmpty()) ComputeFaceNormals(false);
  if (faceNormals.empty()) faceNormals = mesh_.faceNormals;
  mesh_.normals = MakeVertexNormals(mesh_, faceNormals);
  if (faceNormals.empty() || mesh_.normals.size() != mesh_.positions.size()) return false;

  if (edgeTable_ && !edgeAttrsSmooth_) edgeTable_->UseVertexNormals();
  edgeAttrsSmooth_ = true;
  return true;
}

bool KLRGeometry3d::GenerateNormals(IHostServices* services, std::optional<float> creaseCos) {
  if (!services || !mesh_.quadIndices.IsEmpty()) return false;
  const auto generator = services->Create<INormalGenerator>(INormalGenerator::kClassPath);
  if (!generator) return false;

  NormalGenRequest request;
  request.positions = mesh_.positions;
  request.faceIndices = mesh_.positionIndices;
  if (creaseCos) SetCreaseCos(*creaseCos);
  // A cosine passed in overrules the smoothing groups; without one, the groups win over the stored
  // crease. A cosine of 0.5 asks for 60 degrees.
  if (creaseCos || mesh_.smoothingGroups.IsEmpty()) {
    request.creaseDegrees = DegreesFromCosine(GetCreaseCos());
  } else {
    request.groups = mesh_.smoothingGroups;
  }
  if (Failed(generator->Generate(request)) || !TakeNormals(mesh_, request)) return false;
  BuildEdgeAttributes(true);
  SetFlag(GeometryFlag::NormalsStale, false);
  return true;
}

bool KLRGeometry3d::SmoothNormals(IHostServices* services) {
  if (!edgeTable_) return false;
  // A cosine of -1 is 180 degrees. No edge can be sharper, so one normal per vertex will do and
  // the host services are not used.
  if (GetCreaseCos() <= -1) {
    const bool perVertex = mesh_.normals.size() == mesh_.positions.size() &&
                           (mesh_.CornerNormals().empty() || mesh_.normalIndices == mesh_.positionIndices);
    // The face normals are made for the occasion: left behind, they would pass for unit normals in a later call.
    if (!perVertex && !ComputeVertexNormals(MakeFaceNormals(mesh_, false))) return false;
    mesh_.normalIndices.Clear();
    return BuildEdgeAttributes(true);
  }
  if (mesh_.faceNormals.size() != GetFaceCount() && !ComputeFaceNormals(true)) return false;
  // GenerateNormals has already built the attributes, but the split comes after that, so they are
  // built once more.
  return GenerateNormals(services, GetCreaseCos()) && SplitNormalsAtCreases(mesh_, *edgeTable_, GetCreaseCos()) &&
         BuildEdgeAttributes(true);
}

void KLRGeometry3d::BlendNormals(float weight) {
  if (edgeTable_ && !mesh_.normals.IsEmpty()) BlendNormalsAlongEdges(mesh_, *edgeTable_, weight);
}

}  // namespace dioramix
