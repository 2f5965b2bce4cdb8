#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dioramix {

/// Makes a whole document of scene text from a page: it cuts trailing parentheses, puts bare elements in a root of
/// version 3, and adds the XML declaration if there is none. Nothing for an empty text.
std::optional<std::string> WrapInlineXml(std::string_view text);

}  // namespace dioramix
