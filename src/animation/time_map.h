#pragma once

#include "animation/time_base.h"

namespace dioramix {

/// Makes time pass faster, slower or backwards for its subtree. It ignores TimeFlag::Paused. Property: 'slop'.
class KLRTimeMap : public Component<KLRTimeMap, KLRTimeBase> {
 public:
  static constexpr Guid kId = class_id::kTimeMap;
  static constexpr FourCC kTypeCode = "tmap"_cc;
  static PropertyRows Properties();

  /// Local seconds for each of the parent's. Default 1. A slope that is not finite is refused.
  float GetSlope() const { return slope_; }
  bool SetSlope(float slope);

  /// Only the slope: the times stay.
  void ClearTime() override { slope_ = 1; }
  bool AdvanceTime(float parentTime) override;

 private:
  float slope_ = 1;
};

}  // namespace dioramix
