#pragma once

#include <cstdint>

#include "scene/interaction_interfaces.h"

namespace dioramix {

enum class PropertyActionKind : int32_t {
  Set = 0,     ///< "Value" into "Target", adding that property if it is missing.
  Copy = 1,    ///< "Src" into "Dest".
  Assign = 2,  ///< "Value" into "Target".
};

/// Copies one parameter into the property that another refers to. Answers as CopyPropertyConverted does, or
/// kBadArgument if a parameter is missing. Copying or assigning to a property that the target lacks does nothing and
/// answers kOk.
class KLRPropertyAction : public Implements<KLRPropertyAction, IKLRAction> {
 public:
  static constexpr Guid kId{"01AACCC4-B63D-468C-B04B-563B0CC6DCC0"};

  explicit KLRPropertyAction(PropertyActionKind kind) : kind_(kind) {}

  PropertyActionKind GetKind() const { return kind_; }
  ResultCode Execute(KLRScriptContext& context, KLRScene* scene) override;

 private:
  PropertyActionKind kind_;
};

}  // namespace dioramix
