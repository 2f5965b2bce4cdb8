#pragma once

#include <cstdint>

#include "animation/cycle_clock.h"
#include "animation/time_base.h"

namespace dioramix {

/// Hands its subtree the phase of a repeating period, from 0 to 1, in place of seconds. It ignores TimeFlag::Paused.
class KLRTimeNormalize : public Component<KLRTimeNormalize, KLRTimeBase> {
 public:
  static constexpr Guid kId = class_id::kTimeNormalize;
  static constexpr FourCC kTypeCode = "tnrm"_cc;
  static PropertyRows Properties() { return {UnusedPropertyIndex(), UnusedPropertyIndex()}; }

  /// Also answers 'inrm'.
  IKLRComponent* GetInterfaceById(FourCC code) override;

  /// In seconds. The element stands still until it is positive.
  void SetPeriod(float seconds) { period_ = seconds; }

  /// Default 0, for endless.
  void SetLoopCount(int32_t loops) { clock_.count = loops; }

  /// Moves the phase by `seconds`, wrapping by at most one period. False once it rests at an end of its loops.
  bool Step(float seconds);

  /// Leaves the times and the settings as they are.
  void ClearTime() override {}
  bool AdvanceTime(float parentTime) override;

 private:
  float period_ = 0;
  CycleClock clock_{.count = 0};
};

}  // namespace dioramix
