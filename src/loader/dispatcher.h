#pragma once

#include "loader/load_state.h"

namespace dioramix {

// Both hand elements to the readers of their names. An element that cannot be read adds an error line and is no
// failure: the answer is false only for one that ends the walk, which is a time element that its parent refuses.

/// The elements of a document's top level, from the node `first` on. An unknown name is an error. The walk deletes
/// the nodes that lie behind it, so that a large scene grows into the memory of its document.
bool DispatchElements(LoadState& load, KLRXmlNode* first);

/// One child that the enclosing element's reader does not know. Unknown names and panoramas are passed over. The
/// element may be gone afterwards.
bool DispatchElement(LoadState& load, KLRXmlNode& element);

}  // namespace dioramix
