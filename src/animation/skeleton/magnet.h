#pragma once

#include <span>

#include "animation/deformer.h"

namespace dioramix {

/// Pulls a part of a mesh along with a handle. The vertices inside the zone instance's unit sphere follow the motion of
/// the transform instance away from the base instance: wholly at the zone's centre, and not at all at its surface.
///
/// It acts in each frame in which the scene has changed or it was marked dirty, on the positions that it finds, so it
/// belongs under a KLRResetVertsAnimator. Only targets that are instances count.
class KLRPzrMagnet : public Component<KLRPzrMagnet, KLRDeformer> {
 public:
  static constexpr Guid kId{"F7713E81-095D-11D5-8409-444553540001"};
  static constexpr FourCC kTypeCode = "imag"_cc;

  /// Without all three the magnet moves nothing.
  KLRInstance3d* GetTransformInstance() const { return handle_.Get(); }
  void SetTransformInstance(KLRInstance3d* instance) { handle_ = instance; }
  KLRInstance3d* GetBaseInstance() const { return base_.Get(); }
  void SetBaseInstance(KLRInstance3d* instance) { base_ = instance; }
  KLRInstance3d* GetZoneInstance() const { return zone_.Get(); }
  void SetZoneInstance(KLRInstance3d* instance) { zone_ = instance; }

  /// True by default. Only kept.
  bool GetBlendNormals() const { return blendNormals_; }
  void SetBlendNormals(bool on) { blendNormals_ = on; }

  /// Also when one of the three instances is dirty.
  bool HasChanged() const override;

  /// False without the three instances.
  bool Prepare() override { return IsComplete() && Base::Prepare(); }

  /// Always false.
  bool Tick(IRasterDevice* device, float parentTime) override;

  /// Also lets go of the three instances.
  void ClearChildren() override;

  /// The two steps for one mesh, which `meshToWorld` places: weigh each vertex by a raised cosine of its distance from
  /// the zone's centre, and move it by that much of the handle's motion.
  void ComputeZoneWeights(const KLRGeometry3d& geometry, const Matrix34& meshToWorld);
  void Deform(KLRGeometry3d& geometry, const Matrix34& meshToWorld);

 private:
  bool IsComplete() const { return handle_ && base_ && zone_; }

  ComPtr<KLRInstance3d> handle_;
  ComPtr<KLRInstance3d> base_;
  ComPtr<KLRInstance3d> zone_;
  FloatArray weights_;  ///< Of the mesh last weighed.
  bool blendNormals_ = true;
};

}  // namespace dioramix
