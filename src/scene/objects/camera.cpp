/*
 * Keeps a camera's pose and the view matrix made from it in step, and publishes the camera's state
 * as properties. `Navigate` changes the pose, applies the limits and calls `UpdateViewMatrix`,
 * which hands the new matrix either to the driven instance or to `view_`. The pose holds an
 * orbiting and a free description, and `mode_` tells which one counts. A mode change that must
 * keep the view therefore goes through `OrbitAround` or `LeaveOrbit`, which convert one
 * description into the other.
 */
#include "scene/objects/camera.h"

#include <algorithm>
#include <cmath>

#include "foundation/numeric.h"
#include "platform/input.h"
#include "scene/objects/instance3d.h"
#include "scene/scene.h"
#include "scene/tree_bounds.h"

namespace dioramix {
namespace {

/// Between (yaw, pitch, roll) and angles about (x, y, z), in either direction.
constexpr Point3 SwapXY(const Point3& angles) { return {angles.y, angles.x, angles.z}; }

// The property "cmod" accepts any integer, so a mode may be neither free nor `Orbit`.
// `SetCameraMode` relies on this test to tell such modes apart.
constexpr bool IsFreeMode(CameraMode mode) {
  return mode == CameraMode::Walk || mode == CameraMode::Panorama || mode == CameraMode::Still;
}

}  // namespace

PropertyRows KLRCamera::Properties() {
  using Getter = const Point3& (KLRCamera::*)() const;
  using Setter = void (KLRCamera::*)(const Point3&);

  // The limits stay in the order yaw, pitch, roll, unlike the rotation that they limit. Stored scenes rely on it.
  const auto rotationLimit = [](FourCC id, Getter get, Setter set) {
    return Row::Value<Point3>(
        id, [get](KLRCamera& self) { return (self.*get)() * kDegreesPerRadian; },
        [set](KLRCamera& self, const Point3& degrees) { (self.*set)(degrees * kPiF * (1.0f / 180)); });
  };
  // Swaps the first two angles on both ways: a yaw of 90 and a pitch of 30 degrees read as (30,
  // 90, 0). The factors choose the unit, degrees for "rot_" and unchanged radians for "rrot".
  const auto rotation = [](FourCC id, float toUnit, float fromUnit) {
    return Row::Value<Point3>(
        id, [toUnit](KLRCamera& self) { return SwapXY(self.GetRotation()) * toUnit; },
        [fromUnit](KLRCamera& self, const Point3& angles) { self.SetRotation(SwapXY(angles) * fromUnit); });
  };
  // The setter takes all three coordinates, so z is read back first to survive a write of x and y.
  const auto planar = [](FourCC id, Getter get, Setter set) {
    return Row::Value<Point2>(
        id,
        [get](KLRCamera& self) {
          return Point2{(self.*get)().x, (self.*get)().y};
        },
        [get, set](KLRCamera& self, Point2 value) {
          (self.*set)({value.x, value.y, (self.*get)().z});
        });
  };
  // The tip of a view axis in world space: a point, not a direction. Stored scenes rely on it.
  const auto axisTip = [](FourCC id, Point3 axis) {
    // Uses the committed matrix, not a pose still waiting for an update. For an unrotated,
    // unscaled camera at (0, 0, -5), "zaxe" reads (0, 0, -4).
    return Row::Value<Point3>(
        id, [axis](KLRCamera& self) { return self.view_.GetInverse().TransformPoint(axis); }, nullptr);
  };
  const auto convertMode = [](KLRCamera& self, int32_t mode) { self.SetCameraMode(CameraMode{mode}, true); };

  PropertyRows rows{
      Row::Value<float>("orbd"_cc, &KLRCamera::GetOrbitDistance, &KLRCamera::SetOrbitDistance),
      rotation("rot_"_cc, kDegreesPerRadian, kRadiansPerDegree),
      Row::Value<Point3>("tra_"_cc, &KLRCamera::GetTranslation, &KLRCamera::SetTranslation),
      Row::Value<Point3>("pivt"_cc, &KLRCamera::GetPivot, &KLRCamera::SetPivot),
      Row::Value<Point3>("scl_"_cc, &KLRCamera::GetScale, &KLRCamera::SetScale),
      Row::Value<Point3>("loc_"_cc, &KLRCamera::GetLocation, &KLRCamera::SetLocation),
      Row::Value<Point3>("look"_cc, &KLRCamera::GetLook, &KLRCamera::SetLook),
      rotationLimit("romi"_cc, &KLRCamera::GetRotationMin, &KLRCamera::SetRotationMin),
      rotationLimit("roma"_cc, &KLRCamera::GetRotationMax, &KLRCamera::SetRotationMax),
      Row::Value<Point3>("scmi"_cc, &KLRCamera::GetScaleMin, &KLRCamera::SetScaleMin),
      Row::Value<Point3>("scma"_cc, &KLRCamera::GetScaleMax, &KLRCamera::SetScaleMax),
      Row::Value<float>("dimi"_cc, &KLRCamera::GetDistanceMin, &KLRCamera::SetDistanceMin),
      Row::Value<float>("dima"_cc, &KLRCamera::GetDistanceMax, &KLRCamera::SetDistanceMax),
      Row::Value<Point3>("pomi"_cc, &KLRCamera::GetTranslationMin, &KLRCamera::SetTranslationMin),
      Row::Value<Point3>("poma"_cc, &KLRCamera::GetTranslationMax, &KLRCamera::SetTranslationMax),
      Row::Value<int32_t>("cmod"_cc, &KLRCamera::GetCameraMode, convertMode),
      planar("2dtr"_cc, &KLRCamera::GetTranslation2d, &KLRCamera::SetTranslation2d),
      planar("2dsc"_cc, &KLRCamera::GetScale2d, &KLRCamera::SetScale2d),
      axisTip("xaxe"_cc, {1, 0, 0}),
      axisTip("yaxe"_cc, {0, 1, 0}),
      axisTip("zaxe"_cc, {0, 0, 1}),
      rotation("rrot"_cc, 1, 1),
  };

  constexpr struct {
    FourCC id;
    FourCC sameAs;
  } kAliases[] = {{"ctra"_cc, "tra_"_cc}, {"cdst"_cc, "orbd"_cc}, {"cpiv"_cc, "pivt"_cc}, {"crot"_cc, "rot_"_cc},
                  {"cscl"_cc, "scl_"_cc}, {"vloc"_cc, "loc_"_cc}, {"vtgt"_cc, "look"_cc}};
  for (const auto& alias : kAliases) {
    // Each `sameAs` has to be the id of a row above, because the found iterator is dereferenced
    // directly. The row is copied before `push_back`, which may move the elements.
    Property row = *std::find_if(rows.begin(), rows.end(), [&](const Property& p) { return p.id == alias.sameAs; });
    row.id = alias.id;
    rows.push_back(std::move(row).Unlisted());
  }
  return rows;
}

KLRCamera::KLRCamera() = default;
KLRCamera::~KLRCamera() = default;

void KLRCamera::ReleaseLinks() {
  attached_.Reset();
  driven_.Reset();
  Base::ReleaseLinks();
}

void KLRCamera::SetScene(KLRScene* scene) { scene_ = scene; }

void KLRCamera::SetDrivenInstance(KLRInstance3d* instance) { driven_ = instance; }

void KLRCamera::SetAttachedInstance(KLRInstance3d* instance) {
  attached_ = instance;
  // Makes the next update only take in the new view. Carrying an instance right away would shift
  // it by a view change from before it was attached.
  attachPending_ = true;
}

void KLRCamera::UpdateViewMatrix() {
  const Matrix34 view = pose_.ViewMatrix(mode_);
  if (driven_) {
    // Solves world * view_ = view for the instance's world matrix, so that
    // `GetEffectiveViewMatrix` yields the matrix of the pose although `view_` is left alone.
    driven_->SetWorldMatrix(view * view_.GetInverse());
  } else if (attached_ || view != view_) {
    // Must come before the assignment to `view_`, since the carrying needs the old view as well as
    // the new one.
    if (attached_) CarryAttachedInstance(view);
    view_ = view;
    MarkForRedraw();
  }
}

void KLRCamera::CarryAttachedInstance(const Matrix34& view) {
  if (std::exchange(attachPending_, false)) return;
  // Keeps the instance's place in view space: the new world matrix times the new view equals the
  // old world matrix times the old view. If the camera moves 5 along x without turning, the
  // instance moves 5 along x too.
  attached_->SetWorldMatrix(attached_->GetWorldMatrix() * view_ * view.GetInverse());
}

void KLRCamera::MarkForRedraw() {
  KLRScene* scene = scene_.Get();
  if (!scene) return;
  KLRInstance3d& root = *scene->GetRootInstance();
  root.SetFlag(InstanceFlag::Changed, true);
  // With an attached instance only its subtree is flagged besides the root itself; otherwise the
  // whole tree is.
  SetFlagOnSubtree(attached_ ? *attached_ : root, InstanceFlag::Changed, true);
}

Matrix34 KLRCamera::GetEffectiveViewMatrix() const { return driven_ ? driven_->GetWorldMatrix() * view_ : view_; }

void KLRCamera::SetViewMatrix(const Matrix34& view, bool decompose) {
  view_ = view;
  if (!decompose) return;

  const Point3 pivot = pose_.pivot;
  // The pose is about to be described as an orbit, so `mode_` has to say `Orbit` for
  // `SetCameraMode` to convert by way of `LeaveOrbit`.
  const CameraMode mode = std::exchange(mode_, CameraMode::Orbit);
  pose_.SetOrbitFromMatrix(view);
  // A camera that was orbiting passes through `Walk` to get a free description, from which
  // `OrbitAround` below rebuilds the orbit about the saved pivot. The unit scale is divided out in
  // between, so that the rebuilding starts from the adjusted pose.
  SetCameraMode(mode == CameraMode::Orbit ? CameraMode::Walk : mode, true);
  pose_.translation = DivideByScale(pose_.translation, pose_.unitScale);
  pose_.location = DivideByScale(pose_.location, pose_.unitScale);
  if (mode == CameraMode::Orbit) OrbitAround(pivot);
}

void KLRCamera::SetCameraMode(CameraMode mode, bool convert) {
  if (!convert) {
    mode_ = mode;
  } else if (mode_ == CameraMode::Orbit) {
    if (IsFreeMode(mode)) LeaveOrbit(mode);
  } else if (IsFreeMode(mode_)) {
    if (mode == CameraMode::Orbit) OrbitAround(pose_.pivot);
    // Serves changes from one free mode to another, which need no conversion; after `OrbitAround`
    // the mode is already set.
    mode_ = mode;
  }
}

void KLRCamera::OrbitAround(const Point3& pivot) {
  mode_ = CameraMode::Orbit;
  pose_.OrbitAround(pivot, limits_);
}

void KLRCamera::LeaveOrbit(CameraMode mode) {
  mode_ = mode;
  pose_.LeaveOrbit();
}

void KLRCamera::FitToScene(KLRScene& scene) {
  const Box3 bounds = MeasureTree(*scene.GetRootInstance());
  const Point3 size = bounds.Size();
  pose_.pivot = bounds.Center();
  // A box of 2 by 4 by 3 gives a distance of 8.
  pose_.distance = 2 * std::max({size.x, size.y, size.z});
  pose_.translation = {};
  pose_.rotation = {};
  pose_.scale = {1, 1, 1};
  // The fit is written as an orbit. A camera in another mode needs the free description derived
  // from it, and calling the pose directly leaves `mode_` as it is.
  if (mode_ != CameraMode::Orbit) pose_.LeaveOrbit();
}

bool KLRCamera::SelectActionFromKeys() {
  const std::optional<NavAction> chosen = ActionForKeys(
      mode_,
      {.control = IsControlDown(), .alt = IsAltDown(), .shift = IsShiftDown(), .space = IsKeyDown(VirtualKey::Space)});
  action_ = chosen.value_or(DefaultAction(mode_));
  return chosen.has_value();
}

void KLRCamera::SelectActionAt(Point point) {
  constexpr float kMiddle = 0.25f;
  if (SelectActionFromKeys()) return;

  const Point3 pixel{static_cast<float>(point.x), static_cast<float>(point.y), 0};
  // Undoes the projection to get from pixels to view units. With an offset of 200 and a scale of
  // 400, pixel 250 becomes 0.125, inside the middle, and pixel 320 becomes 0.3, outside. Elsewhere
  // the default action chosen by `SelectActionFromKeys` stands.
  const Point3 r = DivideByScale(pixel - GetViewOffset2d(), GetViewScale2d());
  if (std::abs(r.x) < kMiddle && std::abs(r.y) < kMiddle && std::abs(r.z) < kMiddle) action_ = NavAction::Zoom;
}

void KLRCamera::Navigate(float dx, float dy) {
  if (mode_ == CameraMode::Still || action_ == NavAction::None) return;
  MovePose(pose_, mode_, action_, {dx, dy}, view_);
  // The limits come before the matrix is made, so a pose beyond them never reaches the view.
  ApplyLimits(pose_, limits_);
  UpdateViewMatrix();
}

void KLRCamera::RestoreHome(bool resetToDefaults) {
  if (resetToDefaults) {
    home_ = {};
  } else {
    // The mode is not part of the pose, so a home saved while orbiting comes back under whatever
    // mode is set now.
    pose_ = home_;
  }
}

}  // namespace dioramix
