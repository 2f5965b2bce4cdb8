#pragma once

#include <string_view>

#include "animation/deformer.h"

namespace dioramix {

/// One bone of a skinned mesh: adds its share of each vertex of one group, which is the rest position times the world
/// matrix of the bone's instance. So a bone is at rest when that matrix is the identity.
///
/// It acts once each time it is marked dirty, which the KLRResetVertsAnimator above it does after zeroing the mesh.
/// Only targets that are instances with rest positions count.
class KLRBoner : public Component<KLRBoner, KLRDeformer> {
 public:
  static constexpr FourCC kTypeCode = "bonr"_cc;

  /// Also answers 'ibon'.
  IKLRComponent* GetInterfaceById(FourCC code) override;

  KLRInstance3d* GetBoneInstance() const { return bone_.Get(); }
  void SetBoneInstance(KLRInstance3d* instance) { bone_ = instance; }

  const String& GetGroupName() const { return groupName_; }
  void SetGroupName(std::string_view name) { groupName_ = name; }

  /// Whether the rest normals, if the mesh has them, turn with the bone; true. A rigid bone always turns them.
  bool GetBlendNormals() const { return blendNormals_; }
  void SetBlendNormals(bool on) { blendNormals_ = on; }

  /// Whether the members are placed outright, whatever their weights; false.
  bool GetRigid() const { return rigid_; }
  void SetRigid(bool on) { rigid_ = on; }

  /// Gives the targets vertex groups, unless they have some that fit. False without a bone instance.
  bool Prepare() override;

  /// Always false.
  bool Tick(IRasterDevice* device, float parentTime) override;

  /// Also lets go of the bone instance.
  void ClearChildren() override;

 private:
  /// Whether any target has something to skin.
  bool PrepareTargets();
  void Skin(KLRGeometry3d& geometry);

  ComPtr<KLRInstance3d> bone_;
  String groupName_;
  bool blendNormals_ = true;
  bool rigid_ = false;
};

}  // namespace dioramix
