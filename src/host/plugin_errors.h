#pragma once

// Error texts that the page and the loading sequence leave with the host under a name.

#include "host/service_link.h"

namespace dioramix {

void SetPluginError(const ServiceLink& link, const String& name, const String& text);
/// The text is the code in decimal.
void ReportPluginErrorCode(const ServiceLink& link, const String& name, int32_t code);
void ClearPluginErrors(const ServiceLink& link, const String& name);

/// Empty when the host has none.
String GetLastPluginError(const ServiceLink& link, const String& name);
String GetAllPluginErrors(const ServiceLink& link, const String& name);

}  // namespace dioramix
