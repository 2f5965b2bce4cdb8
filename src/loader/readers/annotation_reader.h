#pragma once

#include "loader/load_state.h"

namespace dioramix {

/// "LayerData": gives `instance` a new 2D layer with a text or a texture. Without either it keeps the layer it has.
/// In any case it is collapsed unless the layer is "AlwaysVisible".
bool ReadAnnotation(LoadState& load, const KLRXmlNode& element, KLRInstance3d& instance);

}  // namespace dioramix
