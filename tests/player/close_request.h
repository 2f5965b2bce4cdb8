#pragma once

#include <string>

namespace dioramix::testing {

/// Asks a window of the X display to close, as a window manager's close button does.
void RequestClose(const std::string& display, const std::string& window);

}  // namespace dioramix::testing
