#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace dioramix {

// Numbers in attribute values, by the one grammar that single numbers and lists of them share. Leading whitespace is
// skipped and the number is as much as makes a decimal one. Values out of range saturate. The locale plays no part.

/// [sign] digits. Takes it from the front of `text`; nothing, and `text` as it was, when there is no number.
std::optional<int32_t> TakeInt(std::string_view& text);

/// [sign] digits [. digits] [e [sign] digits], with a digit before or after the point. Always finite: "nan", "inf"
/// and hexadecimal are not numbers. Taken like TakeInt.
std::optional<float> TakeFloat(std::string_view& text);

/// The number that `text` begins with, the rest ignored; 0 when there is none.
int32_t LeadingInt(std::string_view text);
float LeadingFloat(std::string_view text);

}  // namespace dioramix
