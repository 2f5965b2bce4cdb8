#pragma once

#include "component/unknown.h"

namespace dioramix {

/// Makes the reader of image streams (see kJpegReaderPath). It has one frame, once the whole file has arrived.
ResultCode CreateJpegReader(void** out);

}  // namespace dioramix
