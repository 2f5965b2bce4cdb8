#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "component/class_ids.h"
#include "component/component.h"
#include "foundation/box3.h"
#include "foundation/matrix34.h"
#include "scene/objects/edge_table.h"
#include "scene/objects/mesh.h"
#include "scene/objects/vertex_group.h"

namespace dioramix {

class IHostServices;
class IRasterDevice;

enum class GeometryFlag : uint32_t {
  NoAACreases = 0x100,    ///< Creases are not redrawn as smooth lines,
  NoAAMaterials = 0x200,  ///< nor the borders between materials,
  NoAAOpenEdges = 0x400,  ///< nor open edges.
  NormalsStale = 0x800,   ///< `cres` was set since the normals were generated. Nothing recomputes them by itself.
};

enum class GeometryPointKind : int32_t {
  Positions = 0,
  Normals = 1,
  AuxPoints = 2,
  TexCoords = 3,
  FaceNormals = 4,
  BasePositions = 5,
  BaseNormals = 6,
};

enum class GeometryIndexKind : int32_t { Positions = 0, TexCoords = 1, Normals = 2, FaceMaterials = 3 };

/// The corner array that a polygon goes to. Not numbered like GeometryIndexKind.
enum class PolygonKind : int32_t { Positions = 0, Normals = 1, TexCoords = 2 };

enum class ShapeKind : uint32_t {
  Mesh = 0,  ///< No primitive.
  Sphere = 1000,
  Cube = 1001,
  Cylinder = 1002,
  Box = 1003,
  Pyramid = 1004,
  Cone = 1005,
  Plane = 1006,
};

/// For the sides (a, b), (b, c) and (c, a) of a face; kNoIndex where there is none.
struct FaceEdges {
  Triangle edges{kNoIndex, kNoIndex, kNoIndex};
  Triangle neighbors{kNoIndex, kNoIndex, kNoIndex};
};

/// The mesh that 3D instances show, with its groups, bounds, edges and drawing options.
///
/// The arrays may be resized and filled directly. Whoever does so then calls InvalidateBounds after moving vertices,
/// and BuildEdgeTable after changing faces. Operations answer false for an unknown kind and when memory runs out.
///
/// Properties: `cres`, `bkfd`, `cull`, `zbuf`, `objm`, `rens`; read-only `numv` (vertices), `nump` (faces) and `gnID`.
class KLRGeometry3d : public Component<KLRGeometry3d> {
 public:
  static constexpr Guid kId = class_id::kGeometry3d;
  static constexpr FourCC kTypeCode = "geom"_cc;
  static constexpr FourCC kBaseTypeCode = kTypeCode;
  static PropertyRows Properties();

  /// The render style that draws the faces a second time, as an overlay.
  static constexpr int32_t kOverlayStyle = -2;

  /// Restores every option, drops the edge table and empties the arrays that Clear frees, with room for `capacity`.
  bool Init(int32_t capacity = 0);
  bool IsInitialized() const { return initialized_; }

  /// Frees the edge table, the vertex groups (their entries stay, as null) and the arrays, except for the base arrays,
  /// the smoothing groups, the float values and the named arrays.
  void Clear();

  void ReleaseLinks() override { Clear(); }

  /// @name Arrays
  /// @{

  Mesh& GetMesh() { return mesh_; }
  const Mesh& GetMesh() const { return mesh_; }

  PointArray& GetPositions() { return mesh_.positions; }
  PointArray& GetNormals() { return mesh_.normals; }
  PointArray& GetAuxPoints() { return mesh_.auxPoints; }
  PointArray& GetTexCoords() { return mesh_.texCoords; }
  PointArray& GetFaceNormals() { return mesh_.faceNormals; }
  PointArray& GetBasePositions() { return mesh_.basePositions; }
  PointArray& GetBaseNormals() { return mesh_.baseNormals; }
  IndexArray& GetPositionIndices() { return mesh_.positionIndices; }
  IndexArray& GetQuadIndices() { return mesh_.quadIndices; }
  /// Of any length. To read by corner, use Mesh::CornerNormals and Mesh::CornerTexCoords.
  IndexArray& GetNormalIndices() { return mesh_.normalIndices; }
  IndexArray& GetTexCoordIndices() { return mesh_.texCoordIndices; }
  IndexArray& GetFaceMaterials() { return mesh_.faceMaterials; }
  IndexArray& GetSmoothingGroups() { return mesh_.smoothingGroups; }
  VertexGroupList& GetVertexGroups() { return vertexGroups_; }
  DynArray<NamedArray>& GetNamedArrays() { return namedArrays_; }
  FloatArray& GetFloatValues() { return floatValues_; }

  uint32_t GetPointCount(GeometryPointKind kind) const;
  std::span<Point3> GetPointData(GeometryPointKind kind);

  /// Copy three, or the first two, floats of as many points as fit.
  void GetPoints3(GeometryPointKind kind, std::span<float> out) const;
  void GetPoints2(GeometryPointKind kind, std::span<float> out) const;

  /// Makes one point of every `stride` floats. With a stride below 3, the other components of old points are kept.
  bool SetPoints(GeometryPointKind kind, std::span<const float> values, uint32_t stride);
  /// New positions also replace the base positions, if there are any. `points` may be one of the geometry's arrays.
  bool SetPoints3(GeometryPointKind kind, std::span<const Point3> points);
  bool SetPoints2(GeometryPointKind kind, std::span<const Point2> points);

  uint32_t GetIndexCount(GeometryIndexKind kind) const;
  bool SetIndices(GeometryIndexKind kind, std::span<const uint32_t> indices);

  /// From the position indices when the array of that kind is empty. Nothing past the end of the array.
  std::optional<Triangle> GetIndexTriple(GeometryIndexKind kind, uint32_t face) const;

  /// @}
  /// @name Faces and quads
  /// Operations on one face or quad fail when it does not exist.
  /// @{

  uint32_t GetFaceCount() const { return mesh_.FaceCount(); }
  uint32_t GetQuadCount() const { return mesh_.QuadCount(); }
  std::span<const uint32_t> GetFaceIndices() const { return mesh_.positionIndices; }
  std::optional<Triangle> GetFace(uint32_t face) const { return GetIndexTriple(GeometryIndexKind::Positions, face); }
  uint32_t FindCorner(uint32_t face, uint32_t vertex) const { return mesh_.FindCorner(face, vertex); }

  /// Set the count, then copy from `indices`, `stride` values apart, unless it is empty. False if it is too short.
  bool SetFaces(uint32_t count, std::span<const uint32_t> indices = {}, uint32_t stride = 3);
  bool SetQuads(uint32_t count, std::span<const uint32_t> indices = {}, uint32_t stride = 4);
  bool SetFace(uint32_t face, const Triangle& vertices);
  bool SetQuad(uint32_t quad, const Quad& vertices);

  void BeginPolygon(PolygonKind kind);
  bool AddPolygonIndex(uint32_t index) { return polygon_.Add(index); }
  /// Appends the polygon as a fan about its first index. False, keeping the indices, when there are fewer than three.
  bool EndPolygon();

  /// Reverses the normals, the winding of the triangles and the back-face direction.
  void FlipFaces();

  /// @}
  /// @name Edges
  /// @{

  /// Null until it is built.
  const KLREdgeTable* GetEdgeTable() const { return edgeTable_.get(); }

  /// Also clamps the normal and texture-coordinate indices to their arrays, and builds the edge attributes. False,
  /// keeping the old table, without positions; false, with a new one, without triangles.
  bool BuildEdgeTable();

  /// Without `force`, keeps attributes that exist. False without a table or triangles.
  bool BuildEdgeAttributes(bool force);

  /// Whether the attributes describe one normal for each vertex, as ComputeVertexNormals leaves them.
  bool GetEdgeAttrsSmooth() const { return edgeAttrsSmooth_; }

  FaceEdges GetFaceEdges(uint32_t face) const;

  /// @}
  /// @name Normals
  /// @{

  /// They point inwards; unless normalised, they are as long as twice the area. False without faces or positions.
  bool ComputeFaceNormals(bool normalize);

  /// One normal for each vertex, from `faceNormals`, else from the geometry's, which are computed if they are missing.
  bool ComputeVertexNormals(std::span<const Point3> faceNormals = {});

  /// Takes the normals from the host's INormalGenerator. A given `creaseCos` is stored and used; without one the
  /// smoothing groups decide, or else the stored cosine. False, changing no normal, without services or a generator,
  /// and for a geometry with quads.
  bool GenerateNormals(IHostServices* services, std::optional<float> creaseCos = std::nullopt);

  /// Splits the normals at the edges that are sharper than the crease angle or part two smoothing groups. Needs the
  /// edge table and, below 180 degrees, what GenerateNormals needs.
  bool SmoothNormals(IHostServices* services);

  /// Leans each normal towards its neighbours by `weight`. Nothing without an edge table.
  void BlendNormals(float weight);

  /// @}
  /// @name Bounds and placement
  /// @{

  /// Of the positions, before the object matrix, as last computed.
  const Box3& GetBounds() const { return bounds_; }
  void InvalidateBounds() { boundsValid_ = false; }
  /// Computes the bounds, and counts up `gnID`, unless they are valid. Without positions they never become valid.
  void UpdateBounds();
  void ComputeBounds();

  /// From the space of the positions to that of the instance.
  Matrix34& GetObjectMatrix() { return options_.objectMatrix; }
  const Matrix34& GetObjectMatrix() const { return options_.objectMatrix; }

  /// Appends to the object matrix what centres the bounds and makes their longest side span -1 to 1, if they have one.
  void FitToUnitBox();

  /// Kept for the geometry's users.
  Matrix34& GetAuxMatrix() { return auxMatrix_; }
  bool GetObjectMatrixFlag() const { return options_.objectMatrixFlag; }
  void SetObjectMatrixFlag(bool on) { options_.objectMatrixFlag = on; }

  /// @}
  /// @name Drawing
  /// The setters only store.
  /// @{

  /// Hands the vertex arrays and the object-to-view matrix to the device; the caller then draws the faces. False when
  /// there is nothing to draw, which is no error: a mesh may still be on its way.
  bool Draw(IRasterDevice& device, const Matrix34& world, const Matrix34& inverseWorld, bool withinDepthLimit) const;

  /// The cosine of the crease angle; 0.5.
  float GetCreaseCos() const { return options_.creaseCos; }
  void SetCreaseCos(float cosine) { options_.creaseCos = cosine; }
  float GetSpecWrap() const { return options_.specWrap; }
  void SetSpecWrap(float wrap) { options_.specWrap = wrap; }
  /// 1 (the default) shows the side that (B - A) x (C - A) points to, -1 the other.
  int32_t GetBackFaceDir() const { return options_.backFaceDir; }
  void SetBackFaceDir(int32_t direction) { options_.backFaceDir = direction; }
  void ReverseBackFaceDir();
  bool GetBackFaceCull() const { return options_.backFaceCull; }
  void SetBackFaceCull(bool on) { options_.backFaceCull = on; }
  /// -1, or kOverlayStyle.
  int32_t GetRenderStyle() const { return options_.renderStyle; }
  void SetRenderStyle(int32_t style) { options_.renderStyle = style; }
  /// Red, green and blue, 0 to 1; a light grey.
  Point3& GetColor() { return options_.color; }
  const Point3& GetColor() const { return options_.color; }
  ShapeKind GetShapeKind() const { return shapeKind_; }
  void SetShapeKind(ShapeKind kind) { shapeKind_ = kind; }

  /// @}
  /// @name Skinning
  /// @{

  /// Makes `vertexMask` the vertices of the faces in `faceMask`, which `indices` lists in threes.
  static bool MarkFaceVertices(const BitArray& faceMask, std::span<const uint32_t> indices, BitArray& vertexMask,
                               uint32_t vertexCount);

  /// Transforms the vertices in `mask` from `source` into `target`, which may be the same array, and their normals
  /// likewise (not renormalised) if both normal arrays cover the vertices. With `weights`, one for each vertex in the
  /// mask, the results are weighted and added to the targets. Stops where an array ends; allocates nothing.
  static void TransformVertices(const Matrix34& matrix, const BitArray& mask, std::span<const Point3> source,
                                std::span<Point3> target, std::span<const Point3> sourceNormals = {},
                                std::span<Point3> targetNormals = {}, std::span<const float> weights = {});

  /// @}

 private:
  struct Options {
    Matrix34 objectMatrix = Matrix34::Identity();
    Point3 color{0.85f, 0.85f, 0.85f};
    float creaseCos = 0.5f;
    float specWrap = 0;
    int32_t backFaceDir = 1;
    int32_t renderStyle = -1;
    bool backFaceCull = true;
    bool zBuffer = true;
    bool objectMatrixFlag = false;
  };

  // An option whose setter marks the geometry dirty.
  template <class T, class Field>
  static Property OptionRow(FourCC id, Field Options::*field);

  PointArray* ResizePoints(GeometryPointKind kind, size_t count);

  Mesh mesh_;
  VertexGroupList vertexGroups_;
  DynArray<NamedArray> namedArrays_;
  FloatArray floatValues_;
  std::unique_ptr<KLREdgeTable> edgeTable_;
  Options options_;
  Matrix34 auxMatrix_;
  Box3 bounds_;
  uint32_t generation_ = 0;
  ShapeKind shapeKind_ = ShapeKind::Mesh;
  IndexArray polygon_;
  PolygonKind polygonKind_ = PolygonKind::Positions;
  bool boundsValid_ = false;
  bool edgeAttrsSmooth_ = false;
  bool initialized_ = true;
};

}  // namespace dioramix
