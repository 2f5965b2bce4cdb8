#pragma once

#include <cstddef>

#include "loader/decompressor.h"

namespace dioramix {

/// A file that expands beyond this is refused.
inline constexpr size_t kMaxKlzDocumentSize = size_t{256} << 20;

/// The CreatorFunction of an ISceneDecompressor for which a ".klz" file is a gzip-compressed document.
ResultCode CreateKlzDecompressor(void** out);

}  // namespace dioramix
