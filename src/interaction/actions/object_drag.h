#pragma once

#include "scene/interaction_interfaces.h"

namespace dioramix {

/// Has the instance "Target", or else "KLRThat", follow the pointer's movement in the current event, as
/// KLRScene::ManipulateSelection does. Instances that are selected go along. kBadArgument if it is no instance.
class KLRObjectDrag : public Implements<KLRObjectDrag, IKLRAction> {
 public:
  static constexpr Guid kId{"29AC4821-089F-4EDD-878E-78BC3E64329A"};

  ResultCode Execute(KLRScriptContext& context, KLRScene* scene) override;
};

}  // namespace dioramix
