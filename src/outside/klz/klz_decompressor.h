#pragma once

#include "loader/decompressor.h"

namespace dioramix {

/// The CreatorFunction of an ISceneDecompressor for which a ".klz" file is a gzip-compressed document.
ResultCode CreateKlzDecompressor(void** out);

}  // namespace dioramix
