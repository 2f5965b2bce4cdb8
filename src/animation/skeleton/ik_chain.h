#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "animation/deformer.h"
#include "animation/skeleton/ik_solver.h"

namespace dioramix {

/// Moves a chain of instances so that its tip reaches a goal instance, in each frame in which the scene has changed.
/// Target i is the instance of the solver's segment i; while one is missing, the chain rests.
class KLRIKChain : public Component<KLRIKChain, KLRDeformer> {
 public:
  static constexpr Guid kId{"F7713E7B-095D-11D5-8409-444553540001"};
  static constexpr FourCC kTypeCode = "inky"_cc;

  /// Also answers 'iiky'.
  IKLRComponent* GetInterfaceById(FourCC code) override;

  /// While there is no goal, the instance of this name is looked for in the chain's repository.
  const String& GetGoalName() const { return goalName_; }
  void SetGoalName(std::string_view name) { goalName_ = name; }
  void SetGoal(KLRInstance3d* goal) { goal_.Set(goal); }

  KLRIKSolver& GetSolver() { return solver_; }

  /// False without a goal.
  bool Prepare() override { return FindGoal() && Base::Prepare(); }

  /// Always false.
  bool Tick(IRasterDevice* device, float parentTime) override;

  void ReleaseLinks() override;

 private:
  bool FindGoal();
  /// The instance of each segment, root first; empty while one is missing. The pose is read from and written to
  /// exactly these.
  std::vector<KLRInstance3d*> FindSegments() const;
  void ReadPose(std::span<KLRInstance3d* const> segments);
  void WritePose(std::span<KLRInstance3d* const> segments);

  KLRIKSolver solver_;
  String goalName_;
  ComponentRef<KLRInstance3d> goal_;
};

}  // namespace dioramix
