#pragma once

#include "foundation/result.h"

namespace dioramix {

/// The `CreatorFunction` of the software rasterizer, an `IRasterizer3d`. It chooses its own instruction set, so a host
/// serves it as both "IRasterizer3d" and "IRasterizerMMX3d".
ResultCode CreateRasterizer3d(void** out);

}  // namespace dioramix
