#pragma once

#include "interaction/space_trigger.h"
#include "loader/load_state.h"

namespace dioramix {

/// "Volume" is the shape, "Transform" the instance that places it; of the timing attributes only "On" is read. The
/// children are "Target", "EnterEvent", "ExitEvent" and, for both ways, "KLREvent".
bool ReadVolumeTriggerElement(LoadState& load, KLRSpaceTrigger& trigger, KLRXmlNode& element);

}  // namespace dioramix
