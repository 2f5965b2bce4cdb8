#pragma once

#include "loader/load_state.h"

namespace dioramix {

// Both elements attach their instance to the parent instance, also one that is in the tree already.

/// "KLRInstance": a new instance, or the one at the object path "Name".
void ReadInstanceElement(LoadState& load, KLRXmlNode& element);

/// "KLRObject": the shorthand for an instance together with its geometry or 2D layer.
void ReadObjectElement(LoadState& load, KLRXmlNode& element);

/// Applies the attributes and children of an object's element. False if its normals or its handlers cannot be made.
bool ReadObject(LoadState& load, KLRXmlNode& element, KLRInstance3d& instance);

}  // namespace dioramix
