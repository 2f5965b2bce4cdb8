#pragma once

#include "loader/load_state.h"

namespace dioramix {

/// Reads a "KLRTimeElem" element into a new time element, or into the one that has its name. The caller attaches and
/// prepares the answer; null on failure and when there is nothing to attach.
ComPtr<IKLRTimeBase> ReadAnimator(LoadState& load, KLRXmlNode& element);

}  // namespace dioramix
