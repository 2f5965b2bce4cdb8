#pragma once

// What the player has built in. Nothing else is ever loaded, whatever a scene asks for.

#include <vector>

#include "player/class_catalog.h"

namespace dioramix {

std::vector<ClassCatalog::Entry> ListOutsideClasses();

}  // namespace dioramix
