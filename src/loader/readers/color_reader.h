#pragma once

#include <cstdint>
#include <string_view>

#include "loader/load_state.h"

namespace dioramix {

/// From "r", "g" and "b". False, after an error line, if one is missing; that component stays as it is.
bool ReadColor(LoadState& load, const KLRXmlNode& element, Point3& color);

/// 0x00RRGGBB, with 0.5 as 128. Components are clamped to 0..1.
uint32_t PackColorRGB(Point3 color);

/// The same for a text of three numbers; those that are missing are 0.
uint32_t PackColorText(std::string_view text);

}  // namespace dioramix
