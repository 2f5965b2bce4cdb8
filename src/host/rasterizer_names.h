#pragma once

#include <string_view>

#include "foundation/cpu.h"

namespace dioramix {

/// The names under which a host serves the components that draw.
struct RasterizerNames {
  std::string_view name3d;
  std::string_view name2d;
};

/// Those that run on any processor.
inline constexpr RasterizerNames kPlainRasterizers{"IRasterizer3d", "IRasterizer"};

constexpr RasterizerNames ChooseRasterizers(const CpuInfo& cpu) {
  return cpu.HasMMXFamily6() ? RasterizerNames{"IRasterizerMMX3d", "IRasterizerMMX"} : kPlainRasterizers;
}

}  // namespace dioramix
