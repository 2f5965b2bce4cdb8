/*
 * Quotes values for insertion into JavaScript or VBScript. `AppendCode` runs each character
 * through `Scan`, which records whether a string is open and whether the context has become
 * doubtful; `AppendValue` picks the quoting from that record. Values are not scanned, since each
 * is added as a complete string.
 */
#include "interaction/actions/script_quoting.h"

#include <utility>

#include "foundation/string.h"

namespace dioramix {
namespace {

// JavaScript ends a line at these too.
constexpr std::string_view kLineSeparator = "\xE2\x80\xA8";
constexpr std::string_view kParagraphSeparator = "\xE2\x80\xA9";

// Without the cast, bytes from 0x80 on would be negative where char is signed, and so count as
// control characters.
bool IsControl(char c) { return static_cast<unsigned char>(c) < ' '; }

constexpr std::string_view kPunctuation = R"(!"#$%&'()*+,-./:;<=>?@[\]^`{|}~)";

bool IsSingleQuotedLiteral(std::string_view text) {
  const auto contains = [&](std::string_view part) { return text.find(part) != std::string_view::npos; };
  if (!text.starts_with('\'') || contains("\n") || contains("\r") || contains(kLineSeparator) ||
      contains(kParagraphSeparator)) {
    return false;
  }
  // A backslash takes the next character with it. For 'a' the loop stops at index 2, the last one,
  // which is a match; for 'a'b' it also stops at 2, but the last is 4.
  size_t end = 1;
  while (end < text.size() && text[end] != '\'') end += text[end] == '\\' ? 2 : 1;
  return end == text.size() - 1;
}

std::string QuoteJavaScript(std::string_view value, bool escapeApostrophes, bool encodePunctuation) {
  std::string quoted = "\"";
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    const std::string_view rest = value.substr(i);
    if (rest.starts_with(kLineSeparator) || rest.starts_with(kParagraphSeparator)) {
      quoted += rest.starts_with(kLineSeparator) ? "\\u2028" : "\\u2029";
      // Both separators are three bytes long. This skips two and the loop's increment the third.
      i += kLineSeparator.size() - 1;
    } else if (IsControl(c) || (encodePunctuation && kPunctuation.find(c) != std::string_view::npos)) {
      // Only characters below 0x80 get here, so the code has two digits: '<' becomes \x3C.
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
      // VBScript writes a quote inside a string as two: a"b becomes "a""b".
      quoted.append(c == '"' ? 2 : 1, c);
    }
  }
  return quoted + '"';
}

}  // namespace

void ScriptText::AppendCode(std::string_view code) {
  for (const char c : code) {
    Scan(c);
    text_ += c;
  }
}

bool ScriptText::AppendValue(std::string_view value) {
  if (openQuote_ == '"') return false;
  if (language_ == ScriptLanguage::VBScript) {
    text_ += QuoteVBScript(value);
  } else if (!openQuote_ && !unsure_ && IsSingleQuotedLiteral(value)) {
    text_ += value;
  } else {
    text_ += QuoteJavaScript(value, /*escapeApostrophes=*/openQuote_ == '\'', /*encodePunctuation=*/unsure_);
  }
  return true;
}

void ScriptText::Scan(char c) {
  const bool isJavaScript = language_ == ScriptLanguage::JavaScript;
  if (!openQuote_) {
    if (c == '"' || (c == '\'' && isJavaScript)) openQuote_ = c;
    // `text_` does not hold `c` yet, so its end is the character before. Once set, `unsure_` stays
    // set.
    unsure_ |= c == '/' || c == '`' || (c == '!' && text_.ends_with('<'));
  } else if (!std::exchange(escaped_, false)) {
    escaped_ = c == '\\' && isJavaScript;
    if (c == openQuote_) openQuote_ = 0;
  }
}

}  // namespace dioramix
