#include "foundation/text_scan.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace dioramix {
namespace {

constexpr std::array kPowers = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
constexpr std::array kNegativePowers = {1e0, 1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8};

/// Continues a table of powers by repeated multiplication, until the result can change no more.
double Power(const decltype(kPowers)& table, double factor, uint32_t n) {
  constexpr uint32_t kLast = kPowers.size() - 1;
  double result = table[std::min(n, kLast)];
  for (; n > kLast && result != 0 && !std::isinf(result); --n) result *= factor;
  return result;
}

/// One run of digits in a real.
struct Digits {
  static constexpr uint32_t kMaxCount = 9;
  uint32_t value = 0;
  uint32_t count = 0;
};

class NumberScanner {
 public:
  explicit NumberScanner(std::string_view text) : text_(SkipSpaces(text)) {}

  /// Takes the next character if it is one of `choices`, and answers it; else NUL.
  char Take(std::string_view choices) {
    return !text_.empty() && choices.find(text_.front()) != choices.npos ? Next() : '\0';
  }

  uint32_t TakeWrappingInteger() {
    uint32_t value = 0;
    while (AtDigit()) value = value * 10 + NextDigit();
    return value;
  }

  Digits TakeDigits() {
    Digits digits;
    while (AtDigit()) {
      const uint32_t digit = NextDigit();
      if (digits.count < Digits::kMaxCount) digits = {digits.value * 10 + digit, digits.count + 1};
    }
    return digits;
  }

  bool Finish(std::string_view* rest) const {
    if (rest) *rest = text_;
    return sawDigit_ && (rest || text_.empty() || IsBlankChar(text_.front()));
  }

 private:
  bool AtDigit() const { return !text_.empty() && IsDigit(text_.front()); }

  char Next() {
    const char c = text_.front();
    text_.remove_prefix(1);
    return c;
  }

  uint32_t NextDigit() {
    sawDigit_ = true;
    return Next() - '0';
  }

  std::string_view text_;
  bool sawDigit_ = false;
};

}  // namespace

double PowerOfTen(uint32_t n) { return Power(kPowers, 10, n); }

// The single-precision tenth is part of the values that stored scenes get.
double NegativePowerOfTen(uint32_t n) { return Power(kNegativePowers, 0.1f, n); }

bool ParseInt(std::string_view text, int32_t& out, std::string_view* rest) {
  NumberScanner scanner(text);
  bool negative = false;
  while (const char sign = scanner.Take("+-")) negative |= sign == '-';
  const uint32_t magnitude = scanner.TakeWrappingInteger();
  out = static_cast<int32_t>(negative ? 0 - magnitude : magnitude);
  return scanner.Finish(rest);
}

bool ParseUInt(std::string_view text, uint32_t& out, std::string_view* rest) {
  NumberScanner scanner(text);
  out = scanner.TakeWrappingInteger();
  return scanner.Finish(rest);
}

bool ParseFloat(std::string_view text, float& out, std::string_view* rest) {
  NumberScanner scanner(text);
  const bool negative = scanner.Take("+-") == '-';
  float value = static_cast<float>(scanner.TakeDigits().value);
  if (scanner.Take(".")) {
    const Digits fraction = scanner.TakeDigits();
    value = static_cast<float>(value + fraction.value * NegativePowerOfTen(fraction.count));
  }
  if (scanner.Take("eEdD")) {
    const bool negativeExponent = scanner.Take("+-") == '-';
    const uint32_t exponent = scanner.TakeDigits().value;
    const double factor = negativeExponent ? NegativePowerOfTen(exponent) : PowerOfTen(exponent);
    if (value != 0) value = static_cast<float>(value * factor);  // Zero times an infinite factor would be NaN.
  }
  const bool finished = scanner.Finish(rest);
  // A value beyond the range of a float would be written back as "inf", which reads as no number.
  if (!std::isfinite(value)) {
    out = 0;
    return false;
  }
  out = negative ? -value : value;
  return finished;
}

}  // namespace dioramix
