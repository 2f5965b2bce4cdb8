#pragma once

// The "KLRTimeElem" elements whose "Type" is the name of a class.

#include <string_view>

#include "loader/load_state.h"

namespace dioramix {

/// The time element of that `name`; else a new one of the class that `type` names, if the host has it; else a
/// KLRExternAnimator that waits for the class, unless the load makes none.
ComPtr<IKLRTimeBase> FindOrCreateClassAnimator(LoadState& load, std::string_view type, std::string_view name);

/// Hands the time element the services that it wants, and reads its timing and targets. The rest is left to its
/// IKLRElementParser, or else sets the properties that the attributes name.
bool ReadClassAnimatorElement(LoadState& load, IKLRTimeBase& time, KLRXmlNode& element);

}  // namespace dioramix
