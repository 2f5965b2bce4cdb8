#pragma once

#include "component/unknown.h"

namespace dioramix {

/// Makes the IStreamDataSource (media/reader_interfaces.h), asked for by IStreamDataSource::kId as a class id, that
/// fetches what the readers read through IHostServices::RequestUrl, and so under the host's rules.
ResultCode CreateStreamDataSource(void** out);

}  // namespace dioramix
