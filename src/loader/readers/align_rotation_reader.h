#pragma once

#include "animation/align_rotation_animator.h"
#include "loader/load_state.h"

namespace dioramix {

/// "TimelineSrc" is the path of the track to follow, "Advance" the look-ahead and "Front" the front axis.
bool ReadAlignRotationElement(LoadState& load, KLRAlignRotationAnimator& animator, KLRXmlNode& element);

}  // namespace dioramix
