/*
 * Reads decimal numbers off the front of attribute text and clamps what is out of range instead of
 * failing. TakeInt and TakeFloat work on a copy of the view and advance the caller's only on
 * success. LeadingInt and LeadingFloat build on them, turn a missing number into 0 and, while a
 * check listens, report what was left unread.
 */
#include "loader/xml/xml_number.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "foundation/numeric.h"
#include "foundation/text_scan.h"
#include "loader/xml/xml_read_watch.h"

namespace dioramix {
namespace {

/// Removes whitespace and a sign from the front of `text`; -1 after a minus, else 1.
int TakeSign(std::string_view& text) {
  text = SkipSpaces(text);
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  return negative ? -1 : 1;
}

/// For a number beyond the range of a double: whether it is too small, rather than too large.
bool Underflows(std::string_view number) {
  const size_t exponent = number.find_first_of("eE");
  // from_chars takes in an "e" only when digits follow, so there is a character after it. "1e-400"
  // underflows, "1e400" does not.
  if (exponent != std::string_view::npos) return number[exponent + 1] == '-';
  // Without a point, find gives npos, which is not less than any position, so a long run of digits
  // counts as too large.
  return number.find('.') < number.find_first_of("123456789");
}

}  // namespace

std::optional<int32_t> TakeInt(std::string_view& text) {
  constexpr int64_t kBeyondRange = int64_t{1} << 32;
  std::string_view rest = text;
  const int sign = TakeSign(rest);
  if (rest.empty() || !IsDigit(rest.front())) return std::nullopt;

  int64_t value = 0;
  for (; !rest.empty() && IsDigit(rest.front()); rest.remove_prefix(1)) {
    // The cap at 2^32 keeps the next step within 64 bits however many digits follow, yet lies
    // beyond int32_t: "99999999999" ends as 4294967296, which Saturate then has to bring into
    // range.
    value = std::min(value * 10 + (rest.front() - '0'), kBeyondRange);
  }
  text = rest;
  return Saturate(sign * value);
}

std::optional<float> TakeFloat(std::string_view& text) {
  constexpr double kLargest = std::numeric_limits<float>::max();
  std::string_view rest = text;
  const int sign = TakeSign(rest);
  // from_chars itself accepts a minus, "nan" and "inf"; this test keeps them out, so "--5" is no
  // number.
  if (rest.empty() || !(IsDigit(rest.front()) || rest.front() == '.')) return std::nullopt;

  double value = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  // A lone "." gets this far and fails here, with `text` still untouched.
  if (error == std::errc::invalid_argument) return std::nullopt;
  if (error == std::errc::result_out_of_range) value = Underflows({rest.data(), end}) ? 0 : kLargest;
  text = rest.substr(end - rest.data());
  // Clamped while still a double, since converting one beyond the range of float is undefined:
  // "1e39" gives the largest float.
  return static_cast<float>(sign * std::min(value, kLargest));
}

namespace {

/// Tells a check of what follows the number that `text` begins with, `rest`, unless that is only blanks.
template <class T>
[[gnu::cold, gnu::noinline]] void NoteRest(XmlReadWatch& watch, std::string_view text, std::string_view rest,
                                           T number) {
  rest = SkipSpaces(rest);
  if (rest.empty()) return;
  char digits[32];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
  watch.OnNumberCut(text, rest, {digits, error == std::errc() ? end : digits});
}

}  // namespace

int32_t LeadingInt(std::string_view text) {
  // Without a number `rest` stays equal to `text`, so a check hears of "abc" as a whole, read as
  // 0; for "12px" it hears of "px", read as 12.
  std::string_view rest = text;
  const int32_t number = TakeInt(rest).value_or(0);
  if (XmlReadWatch* watch = XmlReadWatch::Active()) [[unlikely]]
    NoteRest(*watch, text, rest, number);
  return number;
}

float LeadingFloat(std::string_view text) {
  std::string_view rest = text;
  const float number = TakeFloat(rest).value_or(0);
  if (XmlReadWatch* watch = XmlReadWatch::Active()) [[unlikely]]
    NoteRest(*watch, text, rest, number);
  return number;
}

}  // namespace dioramix
