#pragma once

#include "component/unknown.h"

namespace dioramix {

/// Makes the reader of image streams: an IMediaSource and IImageFrames (media/reader_interfaces.h), asked for by
/// kJpegReaderClassId and by kJpegReaderPath. It has one frame, once the whole file has arrived.
ResultCode CreateJpegReader(void** out);

}  // namespace dioramix
