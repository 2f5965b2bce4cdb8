/*
 * Creates primitive shapes from stored settings, as bare geometries or as instances ready for a
 * scene. CreateObject relies on CreateGeometry, which builds the mesh and then records the
 * settings behind it as properties of the geometry. Resolution, segments, angles and flags persist
 * between calls, so they have to be set before the shape that needs them.
 */
#include "scene/objects/simple_objects.h"

#include <string>

#include "scene/objects/instance3d.h"
#include "scene/objects/material.h"
#include "scene/objects/primitives.h"

namespace dioramix {
namespace {

template <class T>
void Record(KLRGeometry3d& geometry, FourCC id, T value) {
  // An existing property is overwritten and a new one is added first. If adding fails, the value
  // is skipped without a report.
  if (geometry.HasProperty(id) || geometry.AddProperty(id, TypeCodeOf<T>())) geometry.SetValue(id, value);
}

}  // namespace

void KLRSimpleObjects::SetResolutionSegments(uint32_t resolution, uint32_t segments) {
  resolution_ = resolution;
  segments_ = segments;
}

void KLRSimpleObjects::SetDegrees(float start, float end) {
  startDegrees_ = start;
  endDegrees_ = end;
}

bool KLRSimpleObjects::Build(ShapeKind shape, KLRGeometry3d& geometry) const {
  switch (shape) {
    case ShapeKind::Sphere: return BuildSphere(geometry, resolution_);
    case ShapeKind::Cube: return BuildCube(geometry, cubeMapping_, onGround_);
    case ShapeKind::Cylinder:
      return BuildCylinder(geometry, resolution_, segments_, startDegrees_, endDegrees_, /*mirrorU=*/false, onGround_);
    case ShapeKind::Box: return BuildBox(geometry, resolution_, onGround_);
    case ShapeKind::Pyramid: return BuildPyramid(geometry, resolution_, onGround_);
    case ShapeKind::Cone: return BuildCone(geometry, resolution_, segments_, onGround_);
    case ShapeKind::Plane: return BuildPlane(geometry, resolution_, segments_);
    default: return false;
  }
}

// A cylinder gets both angles, the resolution and the segments, a sphere just the resolution, and
// a pyramid nothing. Flags and unsigned counts are stored as int32_t, the angles as float.
void KLRSimpleObjects::RecordParameters(ShapeKind shape, KLRGeometry3d& geometry) const {
  const bool hasSegments = shape == ShapeKind::Cylinder || shape == ShapeKind::Cone || shape == ShapeKind::Plane;
  if (shape == ShapeKind::Cube || shape == ShapeKind::Box) Record<int32_t>(geometry, "cbmp"_cc, cubeMapping_);
  if (shape == ShapeKind::Cylinder) {
    Record(geometry, "sdeg"_cc, startDegrees_);
    Record(geometry, "edeg"_cc, endDegrees_);
  }
  if (hasSegments || shape == ShapeKind::Sphere) Record<int32_t>(geometry, "res_"_cc, resolution_);
  if (hasSegments) Record<int32_t>(geometry, "segs"_cc, segments_);
}

bool KLRSimpleObjects::CreateGeometry(ShapeKind shape, ComPtr<KLRGeometry3d>& geometry) const {
  // A geometry passed in is refilled in place. A new one reaches the caller only after the build
  // succeeded, so on failure the caller's pointer is unchanged.
  const ComPtr<KLRGeometry3d> target = geometry ? geometry : MakeObject<KLRGeometry3d>();
  if (!Build(shape, *target)) return false;
  RecordParameters(shape, *target);
  geometry = target;
  return true;
}

bool KLRSimpleObjects::CreateObject(ShapeKind shape, ComPtr<KLRInstance3d>& instance, const Matrix34* local,
                                    KLRMaterial* material) {
  if (instance && local) instance->SetLocalMatrix(*local);
  ComPtr<KLRGeometry3d> geometry;
  if (!CreateGeometry(shape, geometry)) return false;

  // The counter advances only once the geometry exists, so failed calls use up no number. At 7 the
  // names are Simple_7 for a new instance and KLRSimple_7 for the geometry, which replaces the
  // shape's name; an instance passed in keeps its own.
  const std::string name = "Simple_" + std::to_string(nameCounter_++);
  geometry->SetName("KLR" + name);
  if (!instance) {
    instance = MakeObject<KLRInstance3d>();
    instance->SetName(name);
    if (local) instance->SetLocalMatrix(*local);
  }
  ComPtr<KLRMaterial> look = material;
  if (!look) {
    look = MakeObject<KLRMaterial>();
    look->SetRuno(true);
  }

  // Each step is attempted even if the one before it failed, because the results are combined only
  // at the end. An instance that already has an owner keeps it.
  const bool hasGeometry = instance->SetGeometry(geometry.Get(), owner_.Get());
  const bool hasMaterial = instance->SetMaterial(0, look.Get(), owner_.Get());
  const bool isFiled = instance->HasOwner() || instance->SetOwner(owner_.Get());
  return hasGeometry && hasMaterial && isFiled;
}

}  // namespace dioramix
