#include "outside/rasterizer/current_object.h"

#include <algorithm>
#include <cmath>

#include "outside/rasterizer/vertex_transform.h"

namespace dioramix::raster {
namespace {

/// The linear part, scaled to a size at which products of its elements neither overflow nor vanish.
Matrix34 WithUnitSize(const Matrix34& matrix) {
  float largest = 0;
  for (size_t i = 0; i < 9; ++i) largest = std::max(largest, std::abs(matrix[i]));
  return {matrix.Row(0) / largest, matrix.Row(1) / largest, matrix.Row(2) / largest, {}};
}

/// A matrix that flattens an object does not, whichever way its determinant was rounded.
bool Mirrors(const Matrix34& matrix) {
  constexpr float kRoundingError = 1e-6f;
  const Matrix34 m = WithUnitSize(matrix);
  return m.Determinant() < -kRoundingError * Length(m.Row(0)) * Length(m.Row(1)) * Length(m.Row(2));
}

/// The inverse transpose but for a positive factor, which also exists for a matrix that flattens. `mirrors` says
/// whether `matrix` does.
Matrix34 NormalMatrix(const Matrix34& matrix, bool mirrors) {
  const Matrix34 m = WithUnitSize(matrix);
  const float sign = mirrors ? -1.0f : 1.0f;
  return {Cross(m.Row(1), m.Row(2)) * sign, Cross(m.Row(2), m.Row(0)) * sign, Cross(m.Row(0), m.Row(1)) * sign, {}};
}

void CopyTexCoords(std::span<const Point3> texCoords, VertexRecord* out) {
  for (const Point3& texCoord : texCoords) *out++ = {texCoord};
}

}  // namespace

void CurrentObject::SetTransform(const Matrix34& toView) {
  toView_ = toView;
  mirrors_ = Mirrors(toView);
  normals_.records.reset();
  texCoords_.records.reset();
  SetProjection(projection_);
}

void CurrentObject::SetProjection(const Projection& projection) {
  projection_ = projection;
  toQ_ = toView_;
  toQ_.Scale(projection.scale);
  // The usual projection mirrors once, since y runs down the screen.
  const Point3 scale = projection.scale;
  frontIsClockwise_ = (scale.x < 0) ^ (scale.y < 0) ^ (scale.z < 0) ^ mirrors_;
  positions_.records.reset();
}

ScreenMesh CurrentObject::GetMesh(const Shading& shading) {
  ScreenMesh mesh;
  mesh.positions =
      positions_.Get(bands_, [this](auto source, auto out) { ProjectPositions(source, toQ_, projection_, out); });
  if (shading.IsLit()) {
    mesh.normals = normals_.Get(
        bands_, [this](auto source, auto out) { TransformNormals(source, NormalMatrix(toView_, mirrors_), out); });
  }
  if (shading.IsTextured()) mesh.texCoords = texCoords_.Get(bands_, CopyTexCoords);
  return mesh;
}

void CurrentObject::KeepRecords(BandWorkers::Ticket ticket) {
  positions_.Keep(ticket);
  normals_.Keep(ticket);
  texCoords_.Keep(ticket);
}

std::optional<ClipVertex> CurrentObject::GetCorner(const ScreenMesh& mesh, const CornerIndices& corners,
                                                   size_t corner) const {
  const auto isMissing = [corner](Records records, Indices indices) {
    return records.count > 0 && indices[corner] >= records.count;
  };
  const uint32_t index = corners.positions[corner];
  if ((mesh.positions[index].outcodes & outcode::kInvalid) != 0 || isMissing(mesh.normals, corners.normals) ||
      isMissing(mesh.texCoords, corners.texCoords)) {
    return std::nullopt;
  }
  const Point3 q = toQ_.TransformPoint(positions_.source[index]);
  return ClipVertex{q.x, q.y, q.z, mesh.normals[corners.normals[corner]].value,
                    mesh.texCoords[corners.texCoords[corner]].value};
}

}  // namespace dioramix::raster
