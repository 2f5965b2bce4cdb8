#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dioramix {

enum class ScriptLanguage : int32_t { JavaScript = 0, VBScript = 1 };

/// A script made of a scene's own text and of values, none of which can act as code.
class ScriptText {
 public:
  explicit ScriptText(ScriptLanguage language) : language_(language) {}

  const std::string& Str() const { return text_; }

  /// As it stands.
  void AppendCode(std::string_view code);

  /// As a string. A value that is one JavaScript literal in single quotes counts as written already. False, adding
  /// nothing, inside a string in double quotes, which the value's own quotes would end.
  bool AppendValue(std::string_view value);

 private:
  void Scan(char c);

  ScriptLanguage language_;
  std::string text_;
  char openQuote_ = 0;  ///< Of the string that the text ends in.
  bool escaped_ = false;
  bool unsure_ = false;  ///< A comment, a pattern or a template may have begun, in which quotes mean something else.
};

}  // namespace dioramix
