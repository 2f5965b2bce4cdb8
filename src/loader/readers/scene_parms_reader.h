#pragma once

#include "loader/load_state.h"

namespace dioramix {

/// "KLRSceneParms": the scene's settings, its light texture and the placement of its root.
void ReadSceneParms(LoadState& load, const KLRXmlNode& element);

}  // namespace dioramix
