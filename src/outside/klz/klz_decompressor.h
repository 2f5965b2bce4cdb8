#pragma once

#include "loader/decompressor.h"

namespace dioramix {

/// The CreatorFunction of an ISceneDecompressor (loader/decompressor.h), asked for by ISceneDecompressor::kId as a
/// class id, for which a ".klz" file is a gzip-compressed document.
ResultCode CreateKlzDecompressor(void** out);

}  // namespace dioramix
