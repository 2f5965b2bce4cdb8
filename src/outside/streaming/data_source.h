#pragma once

#include "component/unknown.h"

namespace dioramix {

/// Makes an IStreamDataSource that fetches through IHostServices::RequestUrl, and so under the host's rules.
ResultCode CreateStreamDataSource(void** out);

}  // namespace dioramix
