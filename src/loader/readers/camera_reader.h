#pragma once

#include "loader/load_state.h"

namespace dioramix {

/// "KLRCamera": the mode, limits and pose of the scene's one camera.
void ReadCamera(LoadState& load, KLRXmlNode& element);

}  // namespace dioramix
