#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/four_cc.h"

namespace dioramix {

constexpr bool IsWhitespace(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; }
constexpr bool IsBlankChar(char c) { return IsWhitespace(c) || c == '\0'; }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
/// Of ASCII, whatever the locale.
constexpr bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool IsLetterOrDigit(char c) { return IsLetter(c) || IsDigit(c); }
/// Whether `c` is a byte of a UTF-8 sequence other than its first.
constexpr bool ContinuesUtf8(char c) { return (c & 0xC0) == 0x80; }

/// Removes the first `length` characters of `text`, or all that it has, and answers them.
constexpr std::string_view TakeFront(std::string_view& text, size_t length) {
  const std::string_view taken = text.substr(0, length);
  text.remove_prefix(taken.size());
  return taken;
}

/// `text` without its leading whitespace.
constexpr std::string_view SkipSpaces(std::string_view text) {
  while (!text.empty() && IsWhitespace(text.front())) text.remove_prefix(1);
  return text;
}

/// The low four bits of `value` as '0' to 'F'.
constexpr char HexDigit(uint32_t value) { return "0123456789ABCDEF"[value & 0xF]; }

/// The first four characters as a code. Unlike with `_cc`, a shorter text is left-aligned: "ab" is 0x61620000.
constexpr FourCC TextToFourCC(std::string_view text) {
  FourCC code = 0;
  for (size_t i = 0; i < 4; ++i) code = code << 8 | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0);
  return code;
}

double PowerOfTen(uint32_t n);
double NegativePowerOfTen(uint32_t n);

// The number readers skip leading whitespace, stop at a blank, and always write what they have read to `out` (0 when
// that is nothing). They answer whether there was a digit. Any other character stops them too: that is a failure unless
// `rest` is given, which gets the text from the stop on. Stored scenes rely on the oddities of this grammar.

/// Any number of signs, of which one '-' is enough. Too many digits wrap around.
bool ParseInt(std::string_view text, int32_t& out, std::string_view* rest = nullptr);
/// No sign.
bool ParseUInt(std::string_view text, uint32_t& out, std::string_view* rest = nullptr);
/// [sign] digits [. digits] [e|E|d|D [sign] digits]; every part may be empty, and only nine digits of each count.
/// A number too large for a float is refused, and gives 0.
bool ParseFloat(std::string_view text, float& out, std::string_view* rest = nullptr);

}  // namespace dioramix
