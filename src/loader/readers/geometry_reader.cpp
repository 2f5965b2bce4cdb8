/*
 * Turns a geometry element into a mesh and hands it to the instance being read or, outside one, to
 * the repository. CreateGeometry first looks for a mesh of that name, then builds a primitive, and
 * otherwise makes an empty mesh; ReadGeometry afterwards applies the options, transform and
 * properties. The object reader calls CreateGeometry too but skips ReadGeometry, so these options
 * do not reach its meshes that way. Primitives draw on one face total kept by the load, which
 * makes the limit depend on what was built before.
 */
#include "loader/readers/geometry_reader.h"

#include <algorithm>
#include <cmath>

#include "foundation/numeric.h"
#include "loader/load_check.h"
#include "loader/readers/attributes.h"
#include "loader/readers/property_readers.h"
#include "loader/readers/transform_reader.h"
#include "scene/objects/primitive_meshes.h"
#include "scene/objects/simple_objects.h"

namespace dioramix {
namespace {

constexpr int32_t kDefaultResolution = 20;
constexpr int32_t kDefaultBoxResolution = 1;
// Applies to a written "Resolution" only; the default for a box lies below it.
constexpr int32_t kLeastResolution = 2;
constexpr float kFullCircle = 360;
constexpr int32_t kLastVersionWithPlainKinds = 2;

constexpr Keyword<ShapeKind> kKinds[] = {
    {"KLRSphere", ShapeKind::Sphere}, {"KLRCylinder", ShapeKind::Cylinder}, {"KLRCone", ShapeKind::Cone},
    {"KLRCube", ShapeKind::Cube},     {"KLRPyramid", ShapeKind::Pyramid},   {"KLRBox", ShapeKind::Box},
    {"KLRPlane", ShapeKind::Plane},
};

constexpr Keyword<ShapeKind> kPlainKinds[] = {
    {"Sphere", ShapeKind::Sphere}, {"Cylinder", ShapeKind::Cylinder}, {"Cone", ShapeKind::Cone},
    {"Cube", ShapeKind::Cube},     {"Pyramid", ShapeKind::Pyramid},   {"Box", ShapeKind::Box},
};

// Up to version 2 both spellings are accepted, so "Sphere" and "KLRSphere" give the same shape;
// from version 3 only the prefixed one does. "Plane" has no plain spelling in any version. No
// match is not a failure: CreateGeometry then makes an empty mesh.
std::optional<ShapeKind> FindShape(std::string_view kind, int32_t version) {
  constexpr std::string_view kEmpty = "the geometry is empty: no faces";
  if (version > kLastVersionWithPlainKinds) return ReadKeyword(kKinds, kind, kEmpty);
  const std::optional<ShapeKind> shape = FindKeyword(kKinds, kind);
  return shape ? shape : ReadKeyword(kPlainKinds, kind, kEmpty);
}

void ReadDetail(const KLRXmlNode& element, ShapeKind shape, KLRSimpleObjects& builder) {
  const std::optional<int32_t> resolution = element.GetIntAttribute("Resolution");
  const int32_t usual = shape == ShapeKind::Box ? kDefaultBoxResolution : kDefaultResolution;
  // The lower bound is not applied to the default: a box without the attribute gets 1, while a box
  // with a written "1" gets 2.
  builder.SetResolution(resolution ? std::max(*resolution, kLeastResolution) : usual);
  builder.SetSegments(std::max(element.GetIntAttribute("Segments").value_or(1), 1));
}

void ReadSweep(const KLRXmlNode& element, KLRSimpleObjects& builder) {
  // Both ends are clamped before they are compared, so -30 to 400 becomes 0 to 360.
  const float start = std::clamp(element.GetFloatAttribute("StartDegrees").value_or(0), 0.0f, kFullCircle);
  const float end = std::clamp(element.GetFloatAttribute("EndDegrees").value_or(kFullCircle), 0.0f, kFullCircle);
  // A reversed range is replaced by the full circle and not swapped: 270 to 90 gives 0 to 360.
  // Equal ends are passed on as they are.
  builder.SetDegrees(end < start ? 0 : start, end < start ? kFullCircle : end);
}

/// About the faces that the builder makes: two to each cell of its grid.
double EstimateFaces(ShapeKind shape, const KLRSimpleObjects& builder) {
  // A cube has its 12 triangles at any resolution. A sphere at the default 20 counts 2 * 20 * 20 =
  // 800, and a cylinder with one segment 2 * 1 * 20 = 40. The sum is done in double because a
  // resolution of 100000 would already give 2e10 for a sphere, more than an int32_t holds.
  constexpr double kCubeFaces = 12;
  if (shape == ShapeKind::Cube) return kCubeFaces;
  const bool isSquare = shape == ShapeKind::Box || shape == ShapeKind::Pyramid;
  const double cells = shape == ShapeKind::Sphere ? builder.GetResolution() : isSquare ? 4 : builder.GetSegments();
  return 2 * cells * builder.GetResolution();
}

/// The limit of one primitive holds for all of a scene's together, or each line could ask for that much.
ComPtr<KLRGeometry3d> BuildPrimitive(LoadState& load, const KLRXmlNode& element, ShapeKind shape) {
  KLRSimpleObjects builder;
  ReadDetail(element, shape, builder);
  ReadSweep(element, builder);
  builder.SetCubeMapping(element.GetIntAttribute("CubeMapping").value_or(0) != 0);

  // A reference into the load, so the addition below is seen by the next primitive.
  double& faces = load.CountPrimitiveFaces();
  ComPtr<KLRGeometry3d> geometry;
  // The estimate is tested before anything is built, so that an oversized mesh never takes up
  // memory. A total of exactly the limit still passes.
  if (faces + EstimateFaces(shape, builder) > kMaxPrimitiveFaces || !builder.CreateGeometry(shape, geometry)) {
    return nullptr;
  }
  // The real count replaces the estimate here, and a refused primitive adds nothing to the total.
  faces += geometry->GetFaceCount();
  return geometry;
}

// The id and flag are template arguments so that each instance is a plain function that a table
// row can hold.
template <FourCC kId, GeometryFlag kFlag>
void SetMarkedFlag(KLRGeometry3d& geometry, AttributeValue value) {
  geometry.MarkProperty(kId, kMarkFromScene);
  geometry.SetFlag(kFlag, value.Bool());
}

void SetBackFaceCull(KLRGeometry3d& geometry, AttributeValue value) {
  geometry.MarkProperty("cull"_cc, kMarkFromScene);
  geometry.SetBackFaceCull(value.Bool());
}

// The count is held as an integer property, which is added before its value is set.
void SetMinTriCount(KLRGeometry3d& geometry, AttributeValue value) {
  geometry.AddProperty("minf"_cc, property_type::kInt);
  geometry.SetValue("minf"_cc, value.Int());
}

using Row = AttributeRow<KLRGeometry3d>;
constexpr Row kOptions[] = {
    {"BackFaceDir", [](KLRGeometry3d& geometry, AttributeValue value) { SetSceneBackFaceDir(geometry, value.Int()); }},
    {"BackFaceCull", SetBackFaceCull},
    {"NoAACreases", SetMarkedFlag<"naac"_cc, GeometryFlag::NoAACreases>},
    {"NoAAMaterials", SetMarkedFlag<"naam"_cc, GeometryFlag::NoAAMaterials>},
    {"NoAAOpenEdges", SetMarkedFlag<"naao"_cc, GeometryFlag::NoAAOpenEdges>},
    Row::Float<&KLRGeometry3d::SetSpecWrap>("SpecWrap"),
    {"CreaseAngle",
     [](KLRGeometry3d& geometry, AttributeValue value) { SetSceneCreaseAngle(geometry, value.Float()); }},
    {"MinTriCount", SetMinTriCount},
};

/// Stops at a faulty transform.
bool ReadGeometry(LoadState& load, const KLRXmlNode& element, KLRGeometry3d& geometry) {
  // Attributes come before children. When a transform fails, what was read up to then stays in the
  // geometry, which matters if it was found by name and is in use elsewhere.
  ReadAttributes(element, geometry, kOptions);
  for (const KLRXmlNode& child : load.Children(element)) {
    if (child.GetName() == "Transform") {
      // The transform is written straight into the geometry's own matrix, so the flag that goes
      // with the matrix has to be cleared separately, and only once the read has succeeded.
      if (!ReadTransform(load, child, geometry.GetObjectMatrix())) return false;
      geometry.SetObjectMatrixFlag(false);
    } else if (child.GetName() == "KLRProperty") {
      ReadPropertyElement(load, child, geometry);
    }
  }
  return true;
}

}  // namespace

void ReadGeometryElement(LoadState& load, const KLRXmlNode& element) {
  // A null geometry has been reported already. A new one with a faulty transform is dropped here,
  // before any owner gets it.
  const ComPtr<KLRGeometry3d> geometry = CreateGeometry(load, element);
  if (!geometry || !ReadGeometry(load, element, *geometry)) return;

  if (KLRInstance3d* instance = load.GetEnclosingInstance()) {
    instance->SetGeometry(geometry.Get(), &load.GetRepository());
  } else {
    load.GetRepository().AddGeometry(geometry.Get());
  }
}

ComPtr<KLRGeometry3d> CreateGeometry(LoadState& load, const KLRXmlNode& element) {
  const std::string_view name = element.GetAttribute("Name");
  // A known mesh is returned as it is: the element's kind, resolution and sweep are not looked at.
  if (auto* known = load.FindByName<KLRGeometry3d>(name)) return known;

  const std::string_view kind = GetEitherAttribute(element, "Type", "Geom");
  const std::optional<ShapeKind> shape = FindShape(kind, load.GetVersion());
  ComPtr<KLRGeometry3d> geometry = shape ? BuildPrimitive(load, element, *shape) : MakeObject<KLRGeometry3d>();
  if (!geometry) {
    load.ReportError(element, "geometry resolution is out of range");
    return nullptr;
  }
  // An unnamed primitive is named by its kind, so that later objects of that kind share it. Stored scenes rely on it.
  geometry->SetName(shape && name.empty() ? kind : name);
  // A name without a kind that matched nothing has just produced an empty mesh. This may be a
  // reference to a mesh that is filled later, so the check notes the expectation with its place in
  // the text.
  if (LoadCheck* check = load.GetCheck(); check && kind.empty() && !name.empty()) {
    check->GetNames(load.GetScene())
        .ExpectFilled(check->PlaceOf(element, "Name"), LoadCheck::Quote(element, "Name"), geometry,
                      "an empty one is made, and nothing is drawn");
  }
  return geometry;
}

// The mesh keeps the cosine and not the angle: 60 degrees is stored as 0.5.
void SetSceneCreaseAngle(KLRGeometry3d& geometry, float degrees) {
  geometry.MarkProperty("cres"_cc, kMarkFromScene);
  geometry.SetCreaseCos(static_cast<float>(std::cos(ToRadians<double>(degrees))));
}

void SetSceneBackFaceDir(KLRGeometry3d& geometry, int32_t direction) {
  geometry.MarkProperty("bkfd"_cc, kMarkFromScene);
  geometry.SetBackFaceDir(direction);
}

}  // namespace dioramix
