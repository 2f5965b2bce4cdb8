#include "loader/xml/xml_number.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "foundation/numeric.h"
#include "foundation/text_scan.h"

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
  if (exponent != std::string_view::npos) return number[exponent + 1] == '-';
  return number.find('.') < number.find_first_of("123456789");
}

}  // namespace

int32_t LeadingInt(std::string_view text) {
  constexpr int64_t kBeyondRange = int64_t{1} << 32;
  const int sign = TakeSign(text);
  int64_t value = 0;
  for (size_t i = 0; i < text.size() && IsDigit(text[i]); ++i) {
    value = std::min(value * 10 + (text[i] - '0'), kBeyondRange);
  }
  return Saturate(sign * value);
}

float LeadingFloat(std::string_view text) {
  constexpr double kLargest = std::numeric_limits<float>::max();
  const int sign = TakeSign(text);
  if (text.empty() || !(IsDigit(text.front()) || text.front() == '.')) return 0;

  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc::result_out_of_range) value = Underflows({text.data(), end}) ? 0 : kLargest;
  return static_cast<float>(sign * std::min(value, kLargest));
}

}  // namespace dioramix
