#pragma once

#include "component/component.h"
#include "foundation/matrix34.h"
#include "foundation/point.h"
#include "scene/objects/camera_navigation.h"
#include "scene/objects/camera_pose.h"

namespace dioramix {

class KLRInstance3d;
class KLRScene;

/// The view of a scene: a pose, its limits, a home pose to return to, and the matrix made from the pose.
///
/// Setters and properties only store. They apply no limits, and nothing shows until `UpdateViewMatrix`, which of all
/// operations only `Navigate` calls itself. `CameraPose` and `CameraLimits` give units and defaults.
class KLRCamera : public Component<KLRCamera> {
 public:
  static constexpr Guid kId{"F7713E61-095D-11D5-8409-444553540001"};
  static constexpr FourCC kTypeCode = "icam"_cc;
  static PropertyRows Properties();

  KLRCamera();
  ~KLRCamera() override;

  void ReleaseLinks() override;

  /// The scene that is marked for redrawing when the view changes. Not counted; may be null.
  void SetScene(KLRScene* scene);

  // ---- The view matrix, from world space to view space

  /// Makes the matrix from the pose, and commits it to the driven instance or else to the view.
  void UpdateViewMatrix();

  /// The matrix last committed to the view; at first the identity.
  const Matrix34& GetViewMatrix() const { return view_; }
  const Matrix34& GetMatrix() const { return view_; }
  /// What the driven instance is seen through, its own placement included; without one, the view matrix.
  Matrix34 GetEffectiveViewMatrix() const;
  /// Stores the matrix without marking the scene. With `decompose` the pose is made to match, keeping mode and pivot.
  void SetViewMatrix(const Matrix34& view, bool decompose = false);

  /// While there is a driven instance the view stands still, and the pose moves that instance in front of it.
  void SetDrivenInstance(KLRInstance3d* instance);
  KLRInstance3d* GetDrivenInstance() const { return driven_.Get(); }
  /// An attached instance is carried along with the view, from the second update on. Every update then marks the scene.
  void SetAttachedInstance(KLRInstance3d* instance);
  KLRInstance3d* GetAttachedInstance() const { return attached_.Get(); }

  // ---- Projection, in pixels. The host sets the base values from the size of its view.

  const Point3& GetBaseScale2d() const { return baseScale2d_; }
  void SetBaseScale2d(const Point3& scale) { baseScale2d_ = scale; }
  const Point3& GetBaseOffset2d() const { return baseOffset2d_; }
  void SetBaseOffset2d(const Point3& offset) { baseOffset2d_ = offset; }

  /// The base values combined with the pose's 2D scale and translation. The setters adjust the base values.
  Point3 GetViewScale2d() const { return Scaled(baseScale2d_, pose_.scale2d); }
  void SetViewScale2d(const Point3& scale) { baseScale2d_ = DivideByScale(scale, pose_.scale2d); }
  Point3 GetViewOffset2d() const { return baseOffset2d_ + pose_.translation2d; }
  void SetViewOffset2d(const Point3& offset) { baseOffset2d_ = offset - pose_.translation2d; }

  // ---- Modes

  /// With `convert`, a change into or out of orbiting keeps the view, and one between orbiting and a mode without a
  /// name, or away from such a mode, is refused.
  void SetCameraMode(CameraMode mode, bool convert);
  CameraMode GetCameraMode() const { return mode_; }

  /// These start to orbit, keeping the view of the free description.
  void OrbitAround(const Point3& pivot);
  void OrbitAtDistance(float distance) { OrbitAround(pose_.PointAhead(distance)); }
  /// Changes to `mode`, keeping the view of the orbit.
  void LeaveOrbit(CameraMode mode);

  /// Looks along +z at the centre of all the geometry of `scene`, from twice its largest extent.
  void FitToScene(KLRScene& scene);

  // ---- Navigation

  NavAction GetNavAction() const { return action_; }
  void SetNavAction(NavAction action) { action_ = action; }
  /// Takes the action that the keys held now ask for; false, taking the mode's default, when they ask for none.
  bool SelectActionFromKeys();
  /// The same, except that without keys a `point` in the middle of the view, in pixels, chooses to zoom.
  void SelectActionAt(Point point);
  /// Performs the action for a pointer movement in pixels, applies the limits and updates the view matrix. Does
  /// nothing for a still camera and for `NavAction::None`.
  void Navigate(float dx, float dy);

  // ---- The pose. Rotation and look are (yaw, pitch, roll) in radians.

  float GetOrbitDistance() const { return pose_.distance; }
  void SetOrbitDistance(float value) { pose_.distance = value; }
  const Point3& GetPivot() const { return pose_.pivot; }
  void SetPivot(const Point3& value) { pose_.pivot = value; }
  const Point3& GetRotation() const { return pose_.rotation; }
  void SetRotation(const Point3& value) { pose_.rotation = value; }
  const Point3& GetLocation() const { return pose_.location; }
  void SetLocation(const Point3& value) { pose_.location = value; }
  const Point3& GetLook() const { return pose_.look; }
  void SetLook(const Point3& value) { pose_.look = value; }
  const Point3& GetTranslation() const { return pose_.translation; }
  void SetTranslation(const Point3& value) { pose_.translation = value; }
  const Point3& GetScale() const { return pose_.scale; }
  void SetScale(const Point3& value) { pose_.scale = value; }
  const Point3& GetTranslation2d() const { return pose_.translation2d; }
  void SetTranslation2d(const Point3& value) { pose_.translation2d = value; }
  const Point3& GetScale2d() const { return pose_.scale2d; }
  void SetScale2d(const Point3& value) { pose_.scale2d = value; }
  const Point3& GetUnitScale() const { return pose_.unitScale; }
  void SetUnitScale(const Point3& value) { pose_.unitScale = value; }

  // ---- The home pose

  void SaveHome() { home_ = pose_; }
  /// Returns to the home pose. With `resetToDefaults` it instead resets the home pose, and the camera stays.
  void RestoreHome(bool resetToDefaults);

  float GetHomeDistance() const { return home_.distance; }
  void SetHomeDistance(float value) { home_.distance = value; }
  const Point3& GetHomePivot() const { return home_.pivot; }
  void SetHomePivot(const Point3& value) { home_.pivot = value; }
  const Point3& GetHomeRotation() const { return home_.rotation; }
  void SetHomeRotation(const Point3& value) { home_.rotation = value; }
  const Point3& GetHomeLocation() const { return home_.location; }
  void SetHomeLocation(const Point3& value) { home_.location = value; }
  const Point3& GetHomeLook() const { return home_.look; }
  void SetHomeLook(const Point3& value) { home_.look = value; }
  const Point3& GetHomeTranslation() const { return home_.translation; }
  void SetHomeTranslation(const Point3& value) { home_.translation = value; }
  const Point3& GetHomeScale() const { return home_.scale; }
  void SetHomeScale(const Point3& value) { home_.scale = value; }
  const Point3& GetHomeTranslation2d() const { return home_.translation2d; }
  void SetHomeTranslation2d(const Point3& value) { home_.translation2d = value; }
  const Point3& GetHomeScale2d() const { return home_.scale2d; }
  void SetHomeScale2d(const Point3& value) { home_.scale2d = value; }
  const Point3& GetHomeUnitScale() const { return home_.unitScale; }
  void SetHomeUnitScale(const Point3& value) { home_.unitScale = value; }

  // ---- The limits of navigation

  const Point3& GetTranslationMin() const { return limits_.translationMin; }
  void SetTranslationMin(const Point3& value) { limits_.translationMin = value; }
  const Point3& GetTranslationMax() const { return limits_.translationMax; }
  void SetTranslationMax(const Point3& value) { limits_.translationMax = value; }
  const Point3& GetRotationMin() const { return limits_.rotationMin; }
  void SetRotationMin(const Point3& value) { limits_.rotationMin = value; }
  const Point3& GetRotationMax() const { return limits_.rotationMax; }
  void SetRotationMax(const Point3& value) { limits_.rotationMax = value; }
  const Point3& GetScaleMin() const { return limits_.scaleMin; }
  void SetScaleMin(const Point3& value) { limits_.scaleMin = value; }
  const Point3& GetScaleMax() const { return limits_.scaleMax; }
  void SetScaleMax(const Point3& value) { limits_.scaleMax = value; }
  float GetDistanceMin() const { return limits_.distanceMin; }
  void SetDistanceMin(float value) { limits_.distanceMin = value; }
  float GetDistanceMax() const { return limits_.distanceMax; }
  void SetDistanceMax(float value) { limits_.distanceMax = value; }

 private:
  void CarryAttachedInstance(const Matrix34& view);
  void MarkForRedraw();

  CameraMode mode_ = CameraMode::Orbit;
  NavAction action_ = NavAction::None;
  CameraPose pose_;
  CameraPose home_;
  CameraLimits limits_;
  Matrix34 view_ = Matrix34::Identity();
  Point3 baseScale2d_{400, 400, 1};
  Point3 baseOffset2d_{200, 200, 0};

  WeakPtr<KLRScene> scene_;
  ComPtr<KLRInstance3d> driven_;
  ComPtr<KLRInstance3d> attached_;
  bool attachPending_ = false;
};

}  // namespace dioramix
