/*
 * Fills, edits, measures and hands over one mesh. Calls that name an array by kind look it up
 * through the member-pointer tables, and an unknown kind yields null, which callers turn into an
 * empty or false answer. Point setters go through ResizePoints, which marks the bounds invalid
 * when positions change, and UpdateBounds recomputes them on demand. Index setters leave the edge
 * table as it is, so whoever changes faces rebuilds it before relying on edges. Draw only passes
 * arrays, transforms and state to the device.
 */
#include "scene/objects/geometry3d.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "scene/raster_device.h"

namespace dioramix {
namespace {

// In the order of GeometryPointKind and GeometryIndexKind.
constexpr std::array kPointArrays{&Mesh::positions,   &Mesh::normals,       &Mesh::auxPoints,  &Mesh::texCoords,
                                  &Mesh::faceNormals, &Mesh::basePositions, &Mesh::baseNormals};
constexpr std::array kIndexArrays{&Mesh::positionIndices, &Mesh::texCoordIndices, &Mesh::normalIndices,
                                  &Mesh::faceMaterials};

// Null for a kind that the table does not have.
template <class AnyMesh, class Table, class Kind>
auto* FindArray(AnyMesh& mesh, const Table& table, Kind kind) {
  // A negative kind becomes a huge unsigned number here, so the single comparison below rejects
  // both ends of the range.
  const auto index = static_cast<size_t>(kind);
  return index < table.size() ? &(mesh.*table[index]) : nullptr;
}

// The arrays that Init and Clear empty.
template <class Visit>
void ForEachContentArray(Mesh& mesh, Visit visit) {
  for (PointArray* points : {&mesh.positions, &mesh.normals, &mesh.auxPoints, &mesh.texCoords, &mesh.faceNormals}) {
    visit(*points);
  }
  for (const auto indices : kIndexArrays) visit(mesh.*indices);
  // No GeometryIndexKind names the quads, so kIndexArrays lacks them and they need a visit of
  // their own.
  visit(mesh.quadIndices);
}

// Copies whole points only: 8 floats of room at 3 components take 2 points and leave the last 2
// floats untouched. A null array copies nothing.
void CopyComponents(const PointArray* points, size_t components, std::span<float> out) {
  const size_t count = points ? std::min(points->size(), out.size() / components) : 0;
  for (size_t i = 0; i < count * components; ++i) out[i] = (*points)[i / components][i % components];
}

bool SetPolygons(IndexArray& target, size_t corners, size_t count, std::span<const uint32_t> source, size_t stride) {
  const bool copies = !source.empty() && count > 0;
  // The last polygon needs its corners but not a full stride: 3 triangles at stride 4 need 2 * 4 +
  // 3 = 11 values. Testing before the resize leaves the target unchanged when the source is too
  // short.
  if (copies && (count - 1) * stride + corners > source.size()) return false;
  if (!target.SetCount(static_cast<int64_t>(count * corners))) return false;
  for (size_t i = 0; copies && i < count; ++i) std::copy_n(&source[i * stride], corners, &target[i * corners]);
  return true;
}

bool SetPolygon(IndexArray& target, size_t number, std::span<const uint32_t> vertices) {
  // The division rounds down, so leftover indices never count as a polygon: 8 indices hold
  // triangles 0 and 1 only.
  if (number >= target.size() / vertices.size()) return false;
  std::copy(vertices.begin(), vertices.end(), &target[number * vertices.size()]);
  return true;
}

}  // namespace

template <class T, class Field>
Property KLRGeometry3d::OptionRow(FourCC id, Field Options::*field) {
  return Row::Value<T>(
      id, [field](KLRGeometry3d& self) { return self.options_.*field; },
      [field](KLRGeometry3d& self, const T& value) {
        // For a bool field the cast turns every nonzero number into true, so `cull` and `zbuf` do
        // not keep the number that was set.
        self.options_.*field = static_cast<Field>(value);
        self.SetDirty(true);
      });
}

PropertyRows KLRGeometry3d::Properties() {
  return {
      Row::Value<float>("cres"_cc, &KLRGeometry3d::GetCreaseCos,
                        [](KLRGeometry3d& self, float cosine) {
                          self.SetCreaseCos(cosine);
                          // The flag is raised here and not in SetCreaseCos, so setting the cosine
                          // directly does not mark the normals stale.
                          self.SetFlag(GeometryFlag::NormalsStale, true);
                        }),
      OptionRow<int32_t>("bkfd"_cc, &Options::backFaceDir),
      OptionRow<int32_t>("cull"_cc, &Options::backFaceCull),
      OptionRow<int32_t>("zbuf"_cc, &Options::zBuffer),
      OptionRow<Matrix34>("objm"_cc, &Options::objectMatrix),
      Row::Value<int32_t>(
          "numv"_cc, [](KLRGeometry3d& self) { return self.mesh_.VertexCount(); }, nullptr),
      Row::Value<int32_t>("nump"_cc, &KLRGeometry3d::GetFaceCount, nullptr),
      Row::Value<int32_t>("gnID"_cc, &KLRGeometry3d::generation_, nullptr),
      Row::Value<int32_t>("rens"_cc, &KLRGeometry3d::GetRenderStyle, &KLRGeometry3d::SetRenderStyle),
  };
}

bool KLRGeometry3d::Init(int32_t capacity) {
  options_ = {};
  bounds_ = {};
  boundsValid_ = false;
  edgeAttrsSmooth_ = false;
  generation_ = 0;
  edgeTable_.reset();
  initialized_ = true;
  // After the first failure the short circuit skips the remaining arrays. The flag starts out true
  // above, so an earlier failure does not spoil a new attempt.
  ForEachContentArray(mesh_, [&](auto& array) { initialized_ = initialized_ && array.Init(0, capacity); });
  return initialized_;
}

void KLRGeometry3d::Clear() {
  ForEachContentArray(mesh_, [](auto& array) { array.RemoveAll(); });
  for (auto& group : vertexGroups_) group.reset();
  edgeTable_.reset();
}

uint32_t KLRGeometry3d::GetPointCount(GeometryPointKind kind) const {
  const PointArray* points = FindArray(mesh_, kPointArrays, kind);
  return points ? points->Count() : 0;
}

std::span<Point3> KLRGeometry3d::GetPointData(GeometryPointKind kind) {
  PointArray* points = FindArray(mesh_, kPointArrays, kind);
  return points ? *points : std::span<Point3>();
}

void KLRGeometry3d::GetPoints3(GeometryPointKind kind, std::span<float> out) const {
  CopyComponents(FindArray(mesh_, kPointArrays, kind), 3, out);
}

void KLRGeometry3d::GetPoints2(GeometryPointKind kind, std::span<float> out) const {
  CopyComponents(FindArray(mesh_, kPointArrays, kind), 2, out);
}

PointArray* KLRGeometry3d::ResizePoints(GeometryPointKind kind, size_t count) {
  PointArray* points = FindArray(mesh_, kPointArrays, kind);
  if (!points || !points->SetCount(static_cast<int64_t>(count))) return nullptr;
  // Done even when the count stays the same, because callers overwrite the points next. Other
  // kinds do not enter the bounds.
  if (kind == GeometryPointKind::Positions) InvalidateBounds();
  return points;
}

bool KLRGeometry3d::SetPoints(GeometryPointKind kind, std::span<const float> values, uint32_t stride) {
  // A stride of 0 is refused before it can divide. Floats that do not fill a stride are dropped: 7
  // values at stride 3 make 2 points.
  PointArray* points = stride > 0 ? ResizePoints(kind, values.size() / stride) : nullptr;
  if (!points) return false;
  for (size_t i = 0; i < points->size(); ++i) {
    for (size_t axis = 0; axis < std::min(stride, 3u); ++axis) (*points)[i][axis] = values[i * stride + axis];
  }
  return true;
}

bool KLRGeometry3d::SetPoints3(GeometryPointKind kind, std::span<const Point3> points) {
  const bool hasBase = kind == GeometryPointKind::Positions && !mesh_.basePositions.IsEmpty();
  // The nested call has another kind, so it goes no deeper. Base positions come first: if they
  // fail, the positions are still untouched.
  if (hasBase && !SetPoints3(GeometryPointKind::BasePositions, points)) return false;
  PointArray* target = ResizePoints(kind, points.size());
  if (target && target->data() != points.data()) std::copy(points.begin(), points.end(), target->begin());
  return target != nullptr;
}

bool KLRGeometry3d::SetPoints2(GeometryPointKind kind, std::span<const Point2> points) {
  PointArray* target = ResizePoints(kind, points.size());
  if (!target) return false;
  for (size_t i = 0; i < points.size(); ++i) (*target)[i] = {points[i].x, points[i].y, (*target)[i].z};
  return true;
}

uint32_t KLRGeometry3d::GetIndexCount(GeometryIndexKind kind) const {
  const IndexArray* indices = FindArray(mesh_, kIndexArrays, kind);
  return indices ? indices->Count() : 0;
}

bool KLRGeometry3d::SetIndices(GeometryIndexKind kind, std::span<const uint32_t> indices) {
  IndexArray* target = FindArray(mesh_, kIndexArrays, kind);
  return target && target->Assign(indices);
}

std::optional<Triangle> KLRGeometry3d::GetIndexTriple(GeometryIndexKind kind, uint32_t face) const {
  const IndexArray* indices = FindArray(mesh_, kIndexArrays, kind);
  // The fallback is for an empty array only. One that is merely too short gives nothing for the
  // faces past its end.
  if (indices && indices->IsEmpty()) indices = &mesh_.positionIndices;
  if (!indices || face >= indices->size() / 3) return std::nullopt;
  // Widened before multiplying, since three times the face number exceeds 32 bits from face
  // 1431655766 on.
  const uint32_t* corner = &(*indices)[size_t{face} * 3];
  return Triangle{corner[0], corner[1], corner[2]};
}

bool KLRGeometry3d::SetFaces(uint32_t count, std::span<const uint32_t> indices, uint32_t stride) {
  return SetPolygons(mesh_.positionIndices, 3, count, indices, stride);
}

bool KLRGeometry3d::SetQuads(uint32_t count, std::span<const uint32_t> indices, uint32_t stride) {
  return SetPolygons(mesh_.quadIndices, 4, count, indices, stride);
}

bool KLRGeometry3d::SetFace(uint32_t face, const Triangle& vertices) {
  return SetPolygon(mesh_.positionIndices, face, vertices);
}

bool KLRGeometry3d::SetQuad(uint32_t quad, const Quad& vertices) {
  return SetPolygon(mesh_.quadIndices, quad, vertices);
}

void KLRGeometry3d::BeginPolygon(PolygonKind kind) {
  polygonKind_ = kind;
  polygon_.Clear();
}

bool KLRGeometry3d::EndPolygon() {
  if (polygon_.size() < 3) return false;
  IndexArray& target = polygonKind_ == PolygonKind::Normals     ? mesh_.normalIndices
                       : polygonKind_ == PolygonKind::TexCoords ? mesh_.texCoordIndices
                                                                : mesh_.positionIndices;
  // Indices 4, 5, 6, 7, 8 become (4, 5, 6), (4, 6, 7) and (4, 7, 8): two triangles fewer than
  // corners. A fan about one corner covers any convex polygon.
  for (size_t i = 2; i < polygon_.size(); ++i) {
    if (!target.Append(Triangle{polygon_[0], polygon_[i - 1], polygon_[i]})) return false;
  }
  polygon_.Clear();
  return true;
}

void KLRGeometry3d::FlipFaces() {
  for (PointArray* normals : {&mesh_.normals, &mesh_.faceNormals, &mesh_.baseNormals}) {
    for (Point3& normal : *normals) normal = -normal;
  }
  ReverseBackFaceDir();
  for (IndexArray* corners : {&mesh_.positionIndices, &mesh_.normalIndices, &mesh_.texCoordIndices}) {
    // The same swap in all three arrays keeps each corner's normal and texture coordinate with its
    // position. Leftover indices that form no triangle stay put.
    for (size_t i = 0; i + 3 <= corners->size(); i += 3) std::swap((*corners)[i], (*corners)[i + 1]);
  }
}

// The clamp keeps INT32_MIN from being negated, which would overflow; it becomes INT32_MAX
// instead.
void KLRGeometry3d::ReverseBackFaceDir() { SetBackFaceDir(-std::max(GetBackFaceDir(), -INT32_MAX)); }

void KLRGeometry3d::UpdateBounds() {
  if (boundsValid_) return;
  // Counted here only, so a direct ComputeBounds leaves `gnID` alone. Without positions, invalid
  // bounds stay invalid and each call counts again.
  ++generation_;
  ComputeBounds();
}

void KLRGeometry3d::ComputeBounds() {
  bounds_ = {};
  if (mesh_.positions.IsEmpty()) return;
  // Starting from a real position keeps the default box out of the result.
  bounds_ = Box3::Around(mesh_.positions[0]);
  for (const Point3& position : mesh_.positions) bounds_.Include(position);
  boundsValid_ = true;
}

void KLRGeometry3d::FitToUnitBox() {
  UpdateBounds();
  const Point3 size = bounds_.Size();
  const float scale = 2 / std::max({size.z, size.y, size.x});
  // Stops on a zero or infinite size, where the scale would be infinite or zero, and on NaN.
  if (!std::isnormal(scale)) return;
  // Moving before scaling puts the centre at the origin: a longest side from 2 to 6 moves to -2 to
  // 2, then scales by 0.5 to -1 to 1. The bounds ignore the object matrix, so a second call
  // appends both steps again.
  options_.objectMatrix.Translate(-bounds_.Center());
  options_.objectMatrix.Scale({scale, scale, scale});
}

bool KLRGeometry3d::Draw(IRasterDevice& device, const Matrix34& world, const Matrix34& inverseWorld,
                         bool withinDepthLimit) const {
  // Set before the test for positions, so the device receives it even when nothing is drawn. A
  // wrap of 0 is passed as 0 rather than divided by.
  device.SetStateFloat(RasterFloatState::SpecularWrap, options_.specWrap == 0 ? 0 : 1 / options_.specWrap);
  if (mesh_.positions.IsEmpty()) return false;
  device.SetVertexPositions(mesh_.positions);
  device.SetVertexNormals(mesh_.normals);
  device.SetVertexAux(mesh_.auxPoints);
  device.SetVertexTexCoords(mesh_.texCoords);
  // A refusal does not cut the set-up short; it only becomes the return value.
  const bool accepted = device.SetObjectTransform(world, {1, 1, 1}, {0, 0, 0}, withinDepthLimit);
  device.SetInverseTransform(inverseWorld);
  device.SetInverseTransformEx(inverseWorld);

  const RenderMode mode = device.GetMode();
  const bool litAndTextured = mode == RenderMode::LightTexture || mode == RenderMode::LightTexMod;
  const bool usesNormals = litAndTextured || mode == RenderMode::Light;
  const bool usesTexCoords = litAndTextured || mode == RenderMode::Texture || mode == RenderMode::TextureRGB;
  if (usesNormals && !mesh_.normals.IsEmpty()) device.SetNormalTransform(world);
  if (usesTexCoords && !mesh_.texCoords.IsEmpty()) device.EnableTexCoords();
  return accepted;
}

}  // namespace dioramix
