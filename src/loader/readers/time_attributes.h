#pragma once

// What the readers of all kinds of "KLRTimeElem" element have in common.

#include <string_view>

#include "loader/load_state.h"

namespace dioramix {

/// The repository's time element of that name or, with a `context`, the one at that path below it. Null if there is
/// none, and for an empty name.
ComPtr<IKLRTimeBase> FindTimeElement(const LoadState& load, std::string_view name, IKLRComponent* context = nullptr);

/// Starts the element unless "On" is 0.
void ReadOnAttribute(IKLRTimeBase& time, const KLRXmlNode& element);

/// "Collapsed" or else "On", then "Visible" and "Paused".
void ReadStateAttributes(IKLRTimeBase& time, const KLRXmlNode& element);

/// "PostAnimator" and "PreAnimator".
void ReadPassAttributes(IKLRTimeBase& time, const KLRXmlNode& element);

/// All of the above, and "PlayDirection", "Time" and "Clamp". Does nothing unless `element` is a "KLRTimeElem".
void ReadTimeAttributes(IKLRTimeBase& time, const KLRXmlNode& element);

/// ReadTimeAttributes, and then dispatches each child. False as soon as one ends the walk.
bool ReadTimeAndChildren(LoadState& load, IKLRTimeBase& time, KLRXmlNode& element);

/// The same, but if `time` is an animator a "Target" child joins its targets, and fails if it names no object.
bool ReadTimeAndTargets(LoadState& load, IKLRTimeBase& time, KLRXmlNode& element);

}  // namespace dioramix
