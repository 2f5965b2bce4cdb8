#pragma once

#include "loader/load_state.h"

namespace dioramix {

/// Reads a "Transform" element into `matrix`; with Identity="0" it is applied after what the matrix holds. Whatever
/// their order, the commands scale, then shear, then rotate, then translate. False if one is incomplete or unknown; the
/// rest count all the same.
bool ReadTransform(LoadState& load, const KLRXmlNode& element, Matrix34& matrix);

/// The same into the local matrix, if the "Type" is absent or "current". For "reset" the element is only checked.
void ReadInstanceTransform(LoadState& load, const KLRXmlNode& element, KLRInstance3d& instance);

}  // namespace dioramix
