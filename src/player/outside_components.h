#pragma once

// What the player has built in. Nothing else is ever loaded, whatever a scene asks for.

#include <string_view>
#include <vector>

#include "player/class_catalog.h"

namespace dioramix {

std::vector<ClassCatalog::Entry> ListOutsideClasses();

/// Null for a name that is not one of the player's own modules.
ComPtr<IHostModule> LoadBuiltInModule(std::string_view name);

/// Gives the loaded modules their turn; none has a thread of its own.
void TickBuiltInModules();

/// Keeps the modules that are loaded from opening any further local file.
void ConfineBuiltInModules();

}  // namespace dioramix
