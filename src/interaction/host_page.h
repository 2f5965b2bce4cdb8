#pragma once

// What actions ask of the page that the scene is shown on. `services` may be null.

#include "component/host_interfaces.h"

namespace dioramix {

// Both hand a text to the page's script: to be run, or as MessageKind::SendScriptText. True also for an empty text and
// for a host that has no pages.
bool RunHostScript(const String& text, IHostServices* services);
bool SendHostMessage(const String& text, IHostServices* services);

/// The page's value of that name; empty if it has none.
String GetHostValue(const String& name, IHostServices* services);

}  // namespace dioramix
