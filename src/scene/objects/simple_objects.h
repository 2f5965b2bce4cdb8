#pragma once

#include <cstdint>

#include "component/repository.h"
#include "scene/objects/geometry3d.h"

namespace dioramix {

class KLRInstance3d;
class KLRMaterial;

/// Builds primitive shapes (see primitive_meshes.h) from parameters that it keeps between builds. Nothing is checked
/// until a build.
class KLRSimpleObjects : public Implements<KLRSimpleObjects> {
 public:
  static constexpr Guid kId = class_id::kSimpleObjects;

  /// Cells around a round shape, along x of a plane, or down the sides of a box or pyramid; 20.
  uint32_t GetResolution() const { return resolution_; }
  void SetResolution(uint32_t resolution) { resolution_ = resolution; }
  /// Bands of a cylinder or cone, or cells along z of a plane; 20.
  uint32_t GetSegments() const { return segments_; }
  void SetSegments(uint32_t segments) { segments_ = segments; }
  void SetResolutionSegments(uint32_t resolution, uint32_t segments);
  void SetUniformDetail(uint32_t count) { SetResolutionSegments(count, count); }

  /// The sweep of a cylinder; 0 to 360.
  float GetStartDegrees() const { return startDegrees_; }
  float GetEndDegrees() const { return endDegrees_; }
  void SetStartDegrees(float degrees) { startDegrees_ = degrees; }
  void SetEndDegrees(float degrees) { endDegrees_ = degrees; }
  void SetDegrees(float start, float end);
  void SetUniformDegrees(float degrees) { SetDegrees(degrees, degrees); }

  /// Whether shapes stand on y = 0 (the default) or are centred on it. A sphere is always centred.
  bool GetOnGround() const { return onGround_; }
  void SetOnGround(bool on) { onGround_ = on; }
  /// Whether a cube's texture is a cross; off.
  bool GetCubeMapping() const { return cubeMapping_; }
  void SetCubeMapping(bool on) { cubeMapping_ = on; }

  /// The repository that CreateObject files its objects in; may be null.
  void SetOwner(KLRRepository* owner) { owner_ = owner; }
  /// Only held.
  void SetSpareReference(IKLRComponent* component) { spare_ = component; }

  /// Builds the shape into `geometry`, or into a new one if that is null, and records the shape's parameters on it as
  /// dynamic properties. False, leaving `geometry` as it was, for an unknown shape or unusable parameters.
  bool CreateGeometry(ShapeKind shape, ComPtr<KLRGeometry3d>& geometry) const;

  /// Gives `instance`, or a new one named "Simple_N" if that is null, a new geometry of the shape named "KLRSimple_N",
  /// and `material` or a new one. `local` may be null.
  bool CreateObject(ShapeKind shape, ComPtr<KLRInstance3d>& instance, const Matrix34* local = nullptr,
                    KLRMaterial* material = nullptr);

 private:
  bool Build(ShapeKind shape, KLRGeometry3d& geometry) const;
  void RecordParameters(ShapeKind shape, KLRGeometry3d& geometry) const;

  uint32_t resolution_ = 20;
  uint32_t segments_ = 20;
  float startDegrees_ = 0;
  float endDegrees_ = 360;
  bool onGround_ = true;
  bool cubeMapping_ = false;
  uint32_t nameCounter_ = 0;
  ComPtr<IKLRComponent> spare_;
  ComPtr<KLRRepository> owner_;
};

}  // namespace dioramix
