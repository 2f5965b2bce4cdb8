#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "animation/time_base.h"

namespace dioramix {

/// A time element that changes other components, its targets. This class keeps the list and animates nothing; the Tick
/// of a derived class is usually one call of TickAnimator.
///
/// Property: 'trgt', a KLRTargetDesc. Command (see CommandArg): 'tap_' (component, 'ui32') is AddTarget.
class KLRBaseAnimator : public Component<KLRBaseAnimator, KLRTimeBase, IKLRAnimator> {
 public:
  static constexpr FourCC kTypeCode = "anim"_cc;
  static PropertyRows Properties();

  /// Also answers 'inim' and 'mini', the codes of the target list.
  IKLRComponent* GetInterfaceById(FourCC code) override;
  bool DoCommand(Word context, FourCC command, Word param, Word data) override;

  /// Also clears the targets.
  void ClearChildren() override;

  int32_t GetTargetCount() const override { return targets_.GetCount(); }
  IKLRComponent* GetTarget(int32_t index) const override { return targets_.Get(index); }
  uint32_t GetTargetInt(int32_t index) const override;
  bool AddTarget(IKLRComponent* target, uint32_t value) override;
  bool RemoveTargetAt(int32_t index) override;
  void ClearTargets() override;

  /// What the target answers for the type code of T, such as KLRTexture; null if nothing.
  template <class T>
  T* GetTargetAs(int32_t index) const {
    IKLRComponent* target = GetTarget(index);
    return target ? As<T>(target->GetInterfaceById(T::kTypeCode)) : nullptr;
  }

 protected:
  /// For a class that keeps data for each target.
  virtual void OnTargetsChanged() {}

  /// The Tick of an animator: if time moved, marks it Animated, runs `write()` to write the targets, ticks the
  /// children, and answers that the frame changed. A `write` that answers a bool answers for the frame instead, for an
  /// animator that can tell when it wrote nothing new.
  template <class Write>
  bool TickAnimator(IRasterDevice* device, float parentTime, Write write) {
    if (!AdvanceTime(parentTime)) return false;
    SetFlag(TimeFlag::Animated, true);
    bool changed = true;
    if constexpr (std::is_void_v<std::invoke_result_t<Write&>>) {
      write();
    } else {
      changed = write();
    }
    TickChildren(device, localTime_);
    return changed;
  }

 private:
  ComponentRefList<> targets_;
  std::vector<uint32_t> targetValues_;
};

}  // namespace dioramix
