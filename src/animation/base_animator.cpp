/*
 * Keeps an animator's targets in two parallel lists, the components and one number for each, and
 * changes both in step so that an index means the same in either. The property, the 'tap_' command
 * and direct calls all add through AddTarget. Each change ends in OnTargetsChanged, once both
 * lists agree again.
 */
#include "animation/base_animator.h"

#include "animation/command_args.h"

namespace dioramix {

PropertyRows KLRBaseAnimator::Properties() {
  const auto first = [](Self& self) { return KLRTargetDesc{.name = {}, .object = self.GetTarget(0), .value = 0}; };
  // Setting the property appends a target and replaces none, while reading it gives only the
  // first. A descriptor with a name or without an object is refused.
  const auto add = [](Self& self, const KLRTargetDesc& target) {
    return target.name.empty() && target.object && self.AddTarget(target.object, target.value);
  };
  return {Row::Value<KLRTargetDesc>("trgt"_cc, first, add).WithType("trgt"_cc)};
}

IKLRComponent* KLRBaseAnimator::GetInterfaceById(FourCC code) {
  return code == "inim"_cc || code == "mini"_cc ? this : Component::GetInterfaceById(code);
}

bool KLRBaseAnimator::DoCommand(Word context, FourCC command, Word param, Word data) {
  if (command != "tap_"_cc) return Base::DoCommand(context, command, param, data);

  const CommandArgs args(param, data);
  // This must come before the accessors, which dereference the argument without a check of their
  // own.
  if (!args.Match({property_type::kObject, property_type::kUint})) return false;
  const ComPtr<IKLRComponent> target = args.Object<IKLRComponent>(0);
  return target && AddTarget(target.Get(), args.Value<uint32_t>(1));
}

void KLRBaseAnimator::ClearChildren() {
  ClearTargets();
  Base::ClearChildren();
}

uint32_t KLRBaseAnimator::GetTargetInt(int32_t index) const {
  return index >= 0 && index < GetTargetCount() ? targetValues_[index] : 0;
}

bool KLRBaseAnimator::AddTarget(IKLRComponent* target, uint32_t value) {
  // The number is added only after the component was taken, or the lists would differ in length.
  if (!targets_.Append(target)) return false;
  targetValues_.push_back(value);
  OnTargetsChanged();
  return true;
}

bool KLRBaseAnimator::RemoveTargetAt(int32_t index) {
  if (index < 0 || index >= GetTargetCount()) return false;
  targetValues_.erase(targetValues_.begin() + index);
  targets_.RemoveAt(index);
  OnTargetsChanged();
  return true;
}

void KLRBaseAnimator::ClearTargets() {
  targetValues_.clear();
  targets_.Clear();
  OnTargetsChanged();
}

}  // namespace dioramix
