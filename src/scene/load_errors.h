#pragma once

// What a scene tells its host of the descriptions that it loads by itself, as the component does of those that the host
// names: under kLoadErrorsName, so that the host hears of every load in one way. `services` may be null.

#include <string_view>

#include "component/host_interfaces.h"

namespace dioramix {

/// `lines` as the loader writes them, each ending in " \n". Nothing for empty ones.
void PostLoadErrors(IHostServices* services, std::string_view lines);

/// kLoadFailedCode: a file arrived and could not be read as a description.
void PostLoadFailure(IHostServices* services);

/// The line for a description at `path` that is not loaded, and why. A "file:" URL is named by its local path.
String DescribeRefusedLoad(std::string_view path, std::string_view reason);

}  // namespace dioramix
