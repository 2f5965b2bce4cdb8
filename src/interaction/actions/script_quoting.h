#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dioramix {

enum class ScriptLanguage : int32_t { JavaScript = 0, VBScript = 1 };

/// The text with which to continue `script` so that it gains `value` as a string, and nothing in the value can act as
/// code. A value that is one JavaScript literal in single quotes counts as written already.
///
/// Nothing if `script` ends inside a string in double quotes, which the value's own quotes would end.
std::optional<std::string> QuoteForScript(std::string_view value, ScriptLanguage language,
                                          std::string_view script = {});

}  // namespace dioramix
