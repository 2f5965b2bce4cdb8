#include "foundation/string.h"

#include <algorithm>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

#include "foundation/text_scan.h"

namespace dioramix {
namespace {

int32_t ToIndex(size_t position) {
  return position == std::string_view::npos ? String::kNone : static_cast<int32_t>(position);
}

/// A negative length means all.
size_t ToLength(int32_t length) { return length < 0 ? std::string_view::npos : static_cast<size_t>(length); }

/// The first `length` characters, or fewer when a NUL comes sooner.
std::string_view Front(std::string_view text, int32_t length) {
  text = text.substr(0, ToLength(length));
  return text.substr(0, text.find('\0'));
}

char LowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char UpperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Replaced(std::string_view source, std::string_view find, std::string_view replacement) {
  std::string result;
  for (size_t match; !find.empty() && (match = source.find(find)) != std::string_view::npos;) {
    result.append(source.substr(0, match)).append(replacement);
    source.remove_prefix(match + find.size());
  }
  return result.append(source);
}

std::string WithoutTrailingZeros(std::string_view text) {
  std::string result;
  for (size_t point; (point = text.find('.')) != std::string_view::npos;) {
    const size_t end = std::min(text.find_first_not_of("0123456789.", point), text.size());
    std::string_view run = text.substr(point, end - point);
    // Every point of the run gets its turn, and one that ends up last goes.
    run = run.substr(0, run.find_last_not_of('0') + 1);
    if (run.ends_with('.')) run.remove_suffix(1);
    result.append(text.substr(0, point)).append(run);
    text.remove_prefix(end);
  }
  return result.append(text);
}

[[gnu::format(printf, 1, 0)]] std::string FormatArguments(const char* format, va_list arguments) {
  // The host may have chosen a locale whose decimal sign is a comma.
  static const locale_t neutralLocale = newlocale(LC_ALL_MASK, "C", nullptr);
  const locale_t hostLocale = uselocale(neutralLocale);
  va_list again;
  va_copy(again, arguments);
  std::string text(std::max(std::vsnprintf(nullptr, 0, format, arguments), 0), '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  uselocale(hostLocale);
  return text;
}

template <class Number>
bool ParseAt(bool (*parse)(std::string_view, Number&, std::string_view*), std::string_view text, Number& out,
             int32_t start, int32_t* endIndex) {
  if (ToLength(start) >= text.size()) return false;
  std::string_view rest;
  const bool parsed = parse(text.substr(start), out, endIndex ? &rest : nullptr);
  if (endIndex) *endIndex = rest.empty() ? String::kNone : ToIndex(text.size() - rest.size());
  return parsed;
}

}  // namespace

void String::AttachConst(const char* text) {
  *this = String(text);
  readOnly_ = text != nullptr;
}

bool String::Reserve(int32_t length, bool keep) {
  if (readOnly_ || length < 0) return false;
  if (!keep && length > Length()) text_.clear();
  text_.reserve(length);
  null_ = false;
  return true;
}

bool String::Swap(String& other) {
  if (readOnly_ != other.readOnly_) return false;
  std::swap(*this, other);
  return true;
}

bool String::Assign(std::string_view text, int32_t length, int32_t offset) {
  if (readOnly_) return false;
  text = Front(text, length);
  text_.replace(std::clamp(offset, 0, Length()), std::string_view::npos, text);
  null_ = null_ && text_.empty();
  return true;
}

bool String::Prepend(std::string_view text, int32_t length) { return Assign(std::string(Front(text, length)) + text_); }

bool String::Fill(char c, int32_t count, int32_t offset) {
  if (readOnly_ || count < 0) return false;
  return count == 0 || Assign(std::string(count, c), kNone, offset);
}

bool String::Delete(int32_t index, int32_t count) {
  if (readOnly_ || !Has(index)) return false;
  text_.erase(index, ToLength(count));
  return true;
}

bool String::AssignMid(std::string_view source, int32_t start, int32_t count) {
  if (readOnly_) return false;
  return ToLength(start) >= source.size() || count == 0 || Assign(source.substr(start), count);
}

bool String::AssignRange(std::string_view source, int32_t first, int32_t last) {
  if (ToLength(first) > std::min(ToLength(last), source.size() - 1)) return false;
  return AssignMid(source.substr(0, last < 0 ? std::string_view::npos : ToLength(last) + 1), first);
}

bool String::AssignEndingAt(std::string_view source, int32_t last, int32_t count) {
  source = source.substr(0, last < 0 ? std::string_view::npos : ToLength(last) + 1);
  return AssignMid(source, ToIndex(source.size() - std::min(ToLength(count), source.size())));
}

bool String::AssignReplaced(std::string_view source, std::string_view find, std::string_view replacement) {
  return Assign(Replaced(source, find, replacement));
}

bool String::GetToken(std::string_view source, int32_t start, int32_t* next, std::string_view delimiters) {
  const size_t first = source.find_first_not_of(delimiters, ToLength(start));
  if (readOnly_ || first == std::string_view::npos) return false;
  size_t end = source.find_first_of(delimiters, first);
  while (end != std::string_view::npos && source[end - 1] == '\\') end = source.find_first_of(delimiters, end + 1);
  end = std::min(end, source.size());
  if (next) *next = ToIndex(end + 1);
  return Assign(source.substr(first, end - first));
}

bool String::MakeUpper() {
  if (readOnly_) return false;
  std::transform(text_.begin(), text_.end(), text_.begin(), UpperCase);
  return true;
}

bool String::TrimLeft(std::string_view chars) {
  if (readOnly_) return false;
  text_.erase(0, text_.find_first_not_of(chars));
  return true;
}

bool String::TrimRight(std::string_view chars) { return Assign(View().substr(0, text_.find_last_not_of(chars) + 1)); }

bool String::StripTrailingZeros() { return Assign(WithoutTrailingZeros(text_)); }

bool String::CopyTo(std::span<char> buffer) const {
  if (buffer.size() <= text_.size()) return false;
  std::memcpy(buffer.data(), CStr(), text_.size() + 1);
  return true;
}

int32_t String::Compare(const String& other) const {
  if (null_ || other.null_) return other.null_ - null_;
  return std::clamp(text_.compare(other.text_), -1, 1);
}

bool String::Equals(std::string_view text, bool ignoreCase) const {
  return ignoreCase ? EqualsIgnoreCase(text_, text) : text_ == text;
}

bool String::MatchAt(std::string_view text, int32_t start, int32_t end) const {
  if (!Has(start) || end <= start) return false;
  return text.data() == CStr() || View().substr(start, end - start) == text.substr(0, end - start);
}

int32_t String::FindChar(char c, int32_t start) const { return ToIndex(text_.find(c, ToLength(start))); }

int32_t String::Find(std::string_view needle, int32_t start) const {
  return Has(start) ? ToIndex(text_.find(needle, start)) : kNone;
}

int32_t String::FindOneOf(std::string_view chars, int32_t start) const {
  return ToIndex(text_.find_first_of(chars, ToLength(start)));
}

int32_t String::ReverseFindChar(char c, int32_t from) const { return ToIndex(text_.rfind(c, ToLength(from))); }

bool String::Format(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const bool stored = format && StoreFormatted(FormatArguments(format, arguments), 0);
  va_end(arguments);
  return stored;
}

bool String::AppendFormat(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const bool stored = format && StoreFormatted(FormatArguments(format, arguments), Length());
  va_end(arguments);
  return stored;
}

bool String::AppendFormatReal(int32_t decimals, const char* format, ...) {
  if (!format) return false;
  const std::string precise = decimals < 0 ? format : Replaced(format, "%f", FormatText("%%.%df", decimals));
  va_list arguments;
  va_start(arguments, format);
  const std::string text = FormatArguments(precise.c_str(), arguments);
  va_end(arguments);
  // What the text held before is shortened too. Stored scenes rely on it.
  return StoreFormatted(text, Length()) && StripTrailingZeros();
}

bool String::StoreFormatted(std::string_view text, int32_t offset) {
  if (text.size() >= kFormatLimit || !Assign(text, kNone, offset)) return false;
  null_ = false;
  return true;
}

bool String::ParseInt(int32_t& out, int32_t start, int32_t* endIndex) const {
  return ParseAt(dioramix::ParseInt, text_, out, start, endIndex);
}

bool String::ParseUInt(uint32_t& out, int32_t start, int32_t* endIndex) const {
  return ParseAt(dioramix::ParseUInt, text_, out, start, endIndex);
}

bool String::ParseFloat(float& out, int32_t start, int32_t* endIndex) const {
  return ParseAt(dioramix::ParseFloat, text_, out, start, endIndex);
}

int32_t SafeStrCmp(const char* a, const char* b) { return a && b ? std::clamp(std::strcmp(a, b), -1, 1) : !a - !b; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return LowerCase(x) == LowerCase(y); });
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  return EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

std::string FormatText(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string text = FormatArguments(format, arguments);
  va_end(arguments);
  return text;
}

}  // namespace dioramix
