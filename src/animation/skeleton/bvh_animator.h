#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "animation/cycle_clock.h"
#include "animation/deformer.h"
#include "animation/skeleton/motion.h"
#include "animation/skeleton/soft_body.h"

namespace dioramix {

/// Plays a KLRMotion, which the animator's maker provides; no scene file holds one. Its targets are of two kinds:
///
/// - An instance: it and each instance below it that has a joint's name gets that joint's pose as its local matrix.
/// - A geometry: it is skinned by the joints that its face groups are named after, and a vertex in none of them goes to
///   the origin. The group KLRSoftBodyState::kGroupName is simulated besides.
///
/// Set the motion, the options and the targets, and then call Prepare.
class KLRBVHAnimator : public Component<KLRBVHAnimator, KLRDeformer> {
 public:
  static constexpr Guid kId = class_id::kBVHAnimator;
  static constexpr FourCC kTypeCode = "bvha"_cc;

  static constexpr int32_t kRepeatForever = 0;
  static constexpr int32_t kPlayOnce = -1;

  /// Also answers 'ibvh'.
  IKLRComponent* GetInterfaceById(FourCC code) override;

  /// The host, which has the normal generator and the scene.
  void SetComponentManager(IComponentMgr* manager) { SetServices(Query<IHostServices>(manager).Get()); }

  KLRMotion* GetMotion() const { return motion_.get(); }
  void SetMotion(std::unique_ptr<KLRMotion> motion) { motion_ = std::move(motion); }

  /// Of one play, in seconds. Unless it is positive, Prepare makes it the motion's own.
  float GetDuration() const { return duration_; }
  void SetDuration(float seconds) { duration_ = seconds; }

  /// The number of plays, or kRepeatForever; any negative number is kPlayOnce, the default.
  int32_t GetRepeatCount() const { return repeatCount_; }
  void SetRepeatCount(int32_t count) { repeatCount_ = count; }

  /// Whether the normals follow the joints; true.
  bool GetBlendNormals() const { return blendNormals_; }
  void SetBlendNormals(bool on) { blendNormals_ = on; }

  /// Whether each group is placed outright, a later one over an earlier, and the normals are made anew; false.
  bool GetRigid() const { return rigid_; }
  void SetRigid(bool on) { rigid_ = on; }

  /// Null if that target has none. Once they are deleted, soft groups are neither skinned nor simulated.
  KLRSoftBodyState* GetSoftBody(int32_t targetIndex) const;
  void DeleteSoftBodies() { softBodies_.clear(); }

  /// Also discards the motion.
  void ClearTime() override;
  /// Back to the first play. The tick that restarts it poses the frame of the last advance before, not the first.
  bool Reset(bool recursive) override;
  bool Prepare() override;
  bool AdvanceTime(float parentTime) override;

  /// Answers only for the children.
  bool Tick(IRasterDevice* device, float parentTime) override;

 private:
  struct SoftBody {
    WeakPtr<KLRGeometry3d> geometry;
    std::unique_ptr<KLRSoftBodyState> state;
  };

  bool BlendsNormals() const { return blendNormals_ && !rigid_; }
  KLRSoftBodyState* FindSoftBody(const KLRGeometry3d* geometry) const;

  /// Gives the geometry rest positions and vertex groups, unless it has some that fit. False without vertices.
  bool PrepareGeometry(KLRGeometry3d& geometry);
  void StartSoftBody(KLRGeometry3d& geometry);

  void PoseTargets();
  void Skin(KLRGeometry3d& geometry);
  bool StepSoftBody(KLRGeometry3d& geometry);
  void RebuildNormals(KLRGeometry3d& geometry) const;

  std::unique_ptr<KLRMotion> motion_;
  std::vector<SoftBody> softBodies_;
  float duration_ = 0;
  float phase_ = 0;  ///< The local time over the duration, after the last advance that was not a restart.
  int32_t repeatCount_ = kPlayOnce;
  CycleClock clock_;  ///< The plays; its count follows repeatCount_.
  bool blendNormals_ = true;
  bool rigid_ = false;
};

}  // namespace dioramix
