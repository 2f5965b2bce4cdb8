/*
 * Applies a camera element to the scene's camera: first the mode, then distances and limit points,
 * then the children in document order, then the tie to an instance, and last the view matrix. A
 * child named in `kPlacements` starts from the camera's present value, overlays the components
 * that it names and writes the result back, so repeated children build on one another. Other
 * children go to the property reader or the dispatcher. The document version reaches every
 * placement, but just `Translate` and `LookAt` act on it.
 */
#include "loader/readers/camera_reader.h"

#include "foundation/numeric.h"
#include "loader/dispatcher.h"
#include "loader/readers/attributes.h"
#include "loader/readers/point_attributes.h"
#include "loader/readers/property_readers.h"
#include "scene/objects/camera.h"

namespace dioramix {
namespace {

/// In radians: one last bit away from `kRadiansPerDegree`.
constexpr float kCameraDegree = 1.0f / 180 * kPiF;
/// Stands in for a scale of 0, which would leave the view without an inverse.
constexpr float kSmallestScale = 0.0001f;
/// From this version on "Translate" counts y the other way, and "LookAt" is in degrees about x, y and z.
constexpr int32_t kFirstVersionWithSceneAxes = 3;

constexpr Keyword<CameraMode> kModes[] = {
    {"Orbit", CameraMode::Orbit},
    {"Walk", CameraMode::Walk},
    {"Pano", CameraMode::Panorama},
    {"Still", CameraMode::Still},
};

using Row = AttributeRow<KLRCamera>;
constexpr Row kDistances[] = {
    Row::Float<&KLRCamera::SetOrbitDistance>("OrbitDist"),
    Row::Float<&KLRCamera::SetDistanceMin>("CameraDistMin"),
    Row::Float<&KLRCamera::SetDistanceMax>("CameraDistMax"),
};

/// From degrees about x, y and z to the camera's yaw, pitch and roll.
template <auto kSetter>
void SetRotationLimit(KLRCamera& camera, const Point3& degrees) {
  (camera.*kSetter)(Point3{degrees.y, degrees.x, degrees.z} * kCameraDegree);
}

using PointRow = PointAttributeRow<KLRCamera>;
// The rotation rows go through `SetRotationLimit`, which swaps x and y: x 10, y 90, z 0 in degrees
// is stored as about (1.571, 0.175, 0) radians.
constexpr PointRow kPoints[] = {
    PointRow::Set<&KLRCamera::SetUnitScale>("CameraUnitScale", "Camera Unit Scale Error"),
    PointRow::Set<&KLRCamera::SetTranslationMin>("CameraPositionMin", "Camera Position Minimum Error"),
    PointRow::Set<&KLRCamera::SetTranslationMax>("CameraPositionMax", "Camera Position Maximum Error"),
    {"CameraRotateMin", "Camera Rotate Minimum Error", SetRotationLimit<&KLRCamera::SetRotationMin>},
    {"CameraRotateMax", "Camera Rotate Maximum Error", SetRotationLimit<&KLRCamera::SetRotationMax>},
    PointRow::Set<&KLRCamera::SetScaleMin>("CameraScaleMin", "Camera Scale Minimum Error"),
    PointRow::Set<&KLRCamera::SetScaleMax>("CameraScaleMax", "Camera Scale Maximum Error"),
};

std::optional<CameraMode> ReadMode(const KLRXmlNode& element) {
  // A "Mode" that is not empty decides alone. With an unknown word the result is nothing, and
  // "WalkMode" is not consulted.
  if (const std::string_view name = element.GetAttribute("Mode"); !name.empty())
    return ReadKeyword(kModes, name, "the mode stays as it was");
  const std::optional<int32_t> number = element.GetIntAttribute("WalkMode");
  return number ? std::optional(static_cast<CameraMode>(*number)) : std::nullopt;
}

// ---- Placements. Each replaces those components of the present value that its element names.

using Placement = void (*)(KLRCamera& camera, const KLRXmlNode& element, int32_t version);

// `value` is a copy, and a missing component is normal here, so the answer of ReadPoint3 is
// dropped. (1, 2, 3) with just y="5" gives (1, 5, 3).
Point3 Overlay(Point3 value, const KLRXmlNode& element) {
  ReadPoint3(element, value);
  return value;
}

template <auto kGetter, auto kSetter, auto kRead = ReadPoint3>
void Place(KLRCamera& camera, const KLRXmlNode& element, int32_t /*version*/) {
  // Starting from the present value is what keeps the components that the element omits. With
  // ReadPoint2 as `kRead`, z goes back as it came.
  Point3 value = (camera.*kGetter)();
  kRead(element, value);
  (camera.*kSetter)(value);
}

// The rotation goes through the property rather than a getter and setter. A property without a
// value counts as zeros, and the numbers are stored without a change of unit.
void Rotate(KLRCamera& camera, const KLRXmlNode& element, int32_t /*version*/) {
  camera.SetValue("rot_"_cc, Overlay(camera.GetValue<Point3>("rot_"_cc).value_or(Point3{}), element));
}

void Scale(KLRCamera& camera, const KLRXmlNode& element, int32_t /*version*/) {
  // Runs over the kept components too, so a 0 already in the camera is replaced as well. Negative
  // factors pass unchanged.
  const auto nonZero = [](float factor) { return factor == 0 ? kSmallestScale : factor; };
  const Point3 scale = Overlay(camera.GetScale(), element);
  camera.SetScale({nonZero(scale.x), nonZero(scale.y), nonZero(scale.z)});
}

// These two convert the components that they keep as well. Stored scenes rely on it.

void Translate(KLRCamera& camera, const KLRXmlNode& element, int32_t version) {
  Point3 translation = Overlay(camera.GetTranslation(), element);
  // With version 3, a present y of 5 and an element that names just x, y becomes -5; a second such
  // element turns it back to 5.
  if (version >= kFirstVersionWithSceneAxes) translation.y = -translation.y;
  camera.SetTranslation(translation);
}

void LookAt(KLRCamera& camera, const KLRXmlNode& element, int32_t version) {
  const Point3 look = Overlay(camera.GetLook(), element);
  // From version 3 on, x 10, y 90, z 0 becomes (-90, 10, 0) degrees, about (-1.571, 0.175, 0)
  // radians. Earlier versions store the numbers as read.
  camera.SetLook(version >= kFirstVersionWithSceneAxes ? Point3{-look.y, look.x, look.z} * kCameraDegree : look);
}

constexpr Keyword<Placement> kPlacements[] = {
    {"Rotate", Rotate},
    {"Translate", Translate},
    {"Pivot", Place<&KLRCamera::GetPivot, &KLRCamera::SetPivot>},
    {"Scale", Scale},
    {"ViewLocation", Place<&KLRCamera::GetLocation, &KLRCamera::SetLocation>},
    {"LookAt", LookAt},
    {"Translate2D", Place<&KLRCamera::GetTranslation2d, &KLRCamera::SetTranslation2d, ReadPoint2>},
    {"Scale2D", Place<&KLRCamera::GetScale2d, &KLRCamera::SetScale2d, ReadPoint2>},
};

void ReadChild(LoadState& load, KLRXmlNode& child, KLRCamera& camera) {
  if (const std::optional<Placement> place = FindKeyword(kPlacements, child.GetName())) {
    (*place)(camera, child, load.GetVersion());
  } else if (child.GetName() == "KLRProperty") {
    // The property reader is given the scene, not the camera, although the element stands inside
    // the camera's.
    ReadPropertyElement(load, child, load.GetScene());
  } else {
    // The answer is dropped, so a child that cannot be read does not stop its siblings.
    DispatchElement(load, child);
  }
}

}  // namespace

void ReadCamera(LoadState& load, KLRXmlNode& element) {
  load.GetMemory().cameraRead = true;
  const ComPtr<KLRCamera> camera = load.GetScene().GetCamera();

  if (const std::optional<CameraMode> mode = ReadMode(element)) camera->SetCameraMode(*mode, /*convert=*/false);
  ReadAttributes(element, *camera, kDistances);
  ReadPointAttributes(load, element, *camera, kPoints);
  for (KLRXmlNode& child : load.Children(element)) ReadChild(load, child, *camera);

  // This comes before the test below: an instance attached here, or one that the camera already
  // had, keeps the enclosing instance from driving it.
  if (KLRInstance3d* carried = load.GetCameraInstance()) camera->SetAttachedInstance(carried);
  KLRInstance3d* enclosing = load.GetEnclosingInstance();
  if (enclosing && !camera->GetAttachedInstance()) camera->SetDrivenInstance(enclosing);
  // Last, so that the matrix is built from the mode, limits, pose and instance set above.
  camera->UpdateViewMatrix();
}

}  // namespace dioramix
