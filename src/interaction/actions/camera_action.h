#pragma once

#include "scene/interaction_interfaces.h"

namespace dioramix {

/// Moves the scene's camera by "_dx" and "_dy", in pixels, times "_scale" (1 by default).
///
/// What the movement does is chosen by the wheel, if "Event" is "MouseWheel"; else by the keys held; else by the
/// buttons. Answers kActionDeclined when there is no movement.
class KLRCameraAction : public Implements<KLRCameraAction, IKLRAction> {
 public:
  ResultCode Execute(KLRScriptContext& context, KLRScene* scene) override;
};

}  // namespace dioramix
