#pragma once

// Texts of the form "object::code": an object path, and the four characters of one of that object's properties.

#include <optional>
#include <string_view>

#include "foundation/four_cc.h"
#include "foundation/string.h"

namespace dioramix {

struct ObjectPropertyRef {
  std::string_view object;  ///< A part of the parsed text.
  FourCC property = 0;      ///< 0 without "::".
};

/// Splits at the first "::". Nothing for an empty text, and when nothing follows the "::".
std::optional<ObjectPropertyRef> ParseObjectPropertyRef(std::string_view text);

/// The reference `name` with `code`, unless that is 0, as its property. A name with a '.' is put under `prefix` unless
/// it is there already. Nothing if the name does not parse.
std::optional<String> BuildPropertyReference(std::string_view name, std::string_view prefix, FourCC code);

/// Appends the code's characters up to the first zero.
void AppendFourCC(FourCC code, String& out);

}  // namespace dioramix
