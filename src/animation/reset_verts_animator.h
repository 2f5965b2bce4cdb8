#pragma once

#include <cstdint>
#include <vector>

#include "animation/deformer.h"

namespace dioramix {

/// The parent of the morphs, bones and magnets that deform some meshes. Each of those adds to what it finds, so in a
/// frame in which any has changed this animator puts the meshes back, has all of them apply themselves in order, and
/// then renews the normals and bounds.
///
/// Without bones a mesh starts from its rest positions. With bones it starts from zero, so a vertex that no bone moves
/// ends at the origin; morphs then shape the rest positions for the bones that follow them, for that frame only.
///
/// Only targets that are instances count. One that has no vertices yet is collapsed until it gets some.
class KLRResetVertsAnimator : public Component<KLRResetVertsAnimator, KLRDeformer> {
 public:
  static constexpr Guid kId = class_id::kResetVertsAnimator;
  static constexpr FourCC kTypeCode = "rstv"_cc;

  /// Also answers 'istv'.
  IKLRComponent* GetInterfaceById(FourCC code) override;

  /// Also the services, which have the normal generator.
  bool WantsService(ComponentService kind) override;
  bool TakeService(IUnknown* object, ComponentService kind) override;

  /// The instance whose change marks tell that a bone has moved. Bones make it the scene's root if there is none.
  IKLRComponent* GetLocalRoot() const { return localRoot_.Get(); }
  void SetLocalRoot(IKLRComponent* root) { localRoot_.Set(root); }

  /// True by default. Only kept: whether there are bones decides.
  bool GetGetsZeroed() const { return getsZeroed_; }
  void SetGetsZeroed(bool on) { getsZeroed_ = on; }

  bool Prepare() override;

  /// Always false.
  bool Tick(IRasterDevice* device, float parentTime) override;

  /// Also stops, and lets go of the scene and the local root.
  void ClearChildren() override;

 private:
  struct Binding {
    uint32_t vertexCount = 0;  ///< 0 until the target's mesh has come.
    PointArray savedRest;      ///< The rest positions, while morphs have them.
  };

  struct Children {
    bool morphs = false;
    bool magnets = false;
    bool bones = false;
    bool changed = false;  ///< A morph or a magnet has.

    bool Any() const { return morphs || magnets || bones; }
    bool ShapeRestPositions() const { return morphs && bones; }
  };

  Children SurveyChildren();
  bool SkeletonHasMoved();
  void RefreshBindings();
  bool IsBindingValid() const;
  void BindTarget(KLRInstance3d& instance, Binding& binding, const Children& children);
  void Deform(IRasterDevice* device, const Children& children);
  void ArmChildren(const Children& children);

  /// Calls `visit(KLRGeometry3d&, Binding&)` for each target whose mesh is as it was bound.
  template <class Visit>
  void ForEachBoundMesh(Visit visit);

  std::vector<Binding> bindings_;  ///< One for each target.
  ComponentRef<> localRoot_;
  bool newlyBound_ = false;  ///< A mesh has come that has yet to be deformed.
  bool getsZeroed_ = true;
};

}  // namespace dioramix
