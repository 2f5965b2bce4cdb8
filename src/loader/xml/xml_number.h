#pragma once

#include <cstdint>
#include <string_view>

namespace dioramix {

// Numbers in attribute values. Both skip leading whitespace, read as much as makes a decimal number, ignore the rest,
// and answer 0 when there is no number. Values out of range saturate. The locale plays no part.

/// [sign] digits.
int32_t LeadingInt(std::string_view text);

/// [sign] digits [. digits] [e [sign] digits]. Always finite: "nan", "inf" and hexadecimal are not numbers.
float LeadingFloat(std::string_view text);

}  // namespace dioramix
