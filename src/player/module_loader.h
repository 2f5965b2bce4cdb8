#pragma once

#include <memory>
#include <string>

#include "platform/desktop/desktop.h"
#include "platform/shared_library.h"

namespace dioramix {

/// Loads one of the shared objects that come with the player, for good, and finds a function in it. Null, with a
/// `reason`, if either is missing.
SharedLibrary::Symbol LoadModuleEntry(const char* fileName, const char* entryName, std::string& reason);

/// Null, with a `reason`, if there is no display.
std::unique_ptr<Desktop> ConnectDesktop(std::string& reason);

}  // namespace dioramix
