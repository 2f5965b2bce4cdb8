#include "interaction/actions/script_quoting.h"

#include "foundation/string.h"

namespace dioramix {
namespace {

// JavaScript ends a line at these too.
constexpr std::string_view kLineSeparator = "\xE2\x80\xA8";
constexpr std::string_view kParagraphSeparator = "\xE2\x80\xA9";

bool IsControl(char c) { return static_cast<unsigned char>(c) < ' '; }

/// The quote of the string that `script` ends in, or 0.
char FindOpenQuote(std::string_view script, ScriptLanguage language) {
  const bool isJavaScript = language == ScriptLanguage::JavaScript;
  char open = 0;
  for (size_t i = 0; i < script.size(); ++i) {
    const char c = script[i];
    if (!open) {
      if (c == '"' || (c == '\'' && isJavaScript)) open = c;
    } else if (c == '\\' && isJavaScript) {
      ++i;
    } else if (c == open) {
      open = 0;
    }
  }
  return open;
}

bool IsSingleQuotedLiteral(std::string_view text) {
  const auto contains = [&](std::string_view part) { return text.find(part) != std::string_view::npos; };
  if (!text.starts_with('\'') || contains("\n") || contains("\r") || contains(kLineSeparator) ||
      contains(kParagraphSeparator)) {
    return false;
  }
  size_t end = 1;
  while (end < text.size() && text[end] != '\'') end += text[end] == '\\' ? 2 : 1;
  return end == text.size() - 1;
}

std::string QuoteJavaScript(std::string_view value, bool escapeApostrophes) {
  std::string quoted = "\"";
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    const std::string_view rest = value.substr(i);
    if (rest.starts_with(kLineSeparator) || rest.starts_with(kParagraphSeparator)) {
      quoted += rest.starts_with(kLineSeparator) ? "\\u2028" : "\\u2029";
      i += kLineSeparator.size() - 1;
    } else if (IsControl(c)) {
      quoted += c == '\n' ? "\\n" : c == '\r' ? "\\r" : c == '\t' ? "\\t" : FormatText("\\x%02X", c);
    } else {
      if (c == '"' || c == '\\' || (c == '\'' && escapeApostrophes)) quoted += '\\';
      quoted += c;
    }
  }
  return quoted + '"';
}

std::string QuoteVBScript(std::string_view value) {
  std::string quoted = "\"";
  for (const char c : value) {
    if (IsControl(c)) {
      quoted += FormatText("\" & Chr(%d) & \"", c);
    } else {
      quoted.append(c == '"' ? 2 : 1, c);
    }
  }
  return quoted + '"';
}

}  // namespace

std::optional<std::string> QuoteForScript(std::string_view value, ScriptLanguage language, std::string_view script) {
  const char open = FindOpenQuote(script, language);
  if (open == '"') return std::nullopt;
  if (language == ScriptLanguage::VBScript) return QuoteVBScript(value);
  if (!open && IsSingleQuotedLiteral(value)) return std::string(value);
  return QuoteJavaScript(value, /*escapeApostrophes=*/open == '\'');
}

}  // namespace dioramix
