#pragma once

#include "loader/load_state.h"

namespace dioramix {

/// A scene has this property once it has named an animator by its class.
inline constexpr FourCC kHasOutsideAnimators = "xtra"_cc;

/// What follows every walk: starts the image streams, makes the present view the camera's home, resets the time
/// elements that this loader made, and posts the done event.
void FinishLoad(LoadState& load);

}  // namespace dioramix
