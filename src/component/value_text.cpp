/*
 * Converts values to and from text by visiting the alternative that a TypedValue holds. Types
 * other than text are handled as an array of numbers: ValueReader consumes the text from the
 * front, part by part, and AppendValue prints the same parts with blanks between them.
 * ParseTypeHint works apart from both: it looks a word up in kTypeWords and hands back the text
 * after it, which can then be parsed as a value.
 */
#include "component/value_text.h"

#include "component/value_parts.h"
#include "foundation/text_scan.h"

namespace dioramix {
namespace {

/// Reads one value of a type other than text.
class ValueReader {
 public:
  explicit ValueReader(std::string_view text) : rest_(SkipSpaces(text)), bracketed_(Skip('[')) {}

  template <class T>
  bool Read(T& out) {
    Parts<T> parts{};
    if (!ReadPart(parts[0])) return false;

    // Only where the number ends at once does it stand for all: "5 " is refused. Stored scenes rely on it.
    if (parts.size() > 1 && Spreadable<T> && AtEnd()) {
      // "5" read as a Point3 gives 5 5 5. A quaternion or matrix is not Spreadable, so it goes on
      // to the loop and fails there for want of a second number.
      parts.fill(parts[0]);
      out = FromParts<T>(parts);
      return !bracketed_;
    }
    for (size_t i = 1; i < parts.size(); ++i) {
      if (AtEndOfList()) return false;
      // The comma is optional and at most one is skipped, so "1,2" and "1 2" read alike.
      Skip(',');
      if (!ReadPart(parts[i])) return false;
    }
    out = FromParts<T>(parts);

    // Only after a lone number must the bracket follow at once. Stored scenes rely on it.
    if (parts.size() > 1 || std::same_as<T, bool>) rest_ = SkipSpaces(rest_);
    return !bracketed_ || Skip(']');
  }

 private:
  bool Skip(char c) {
    if (!rest_.starts_with(c)) return false;
    rest_.remove_prefix(1);
    return true;
  }

  bool AtEnd() const { return rest_.empty() || rest_.front() == ']'; }

  bool AtEndOfList() {
    rest_ = SkipSpaces(rest_);
    return AtEnd();
  }

  bool ReadPart(float& part) { return ParseFloat(rest_, part, &rest_); }
  bool ReadPart(int32_t& part) { return ParseInt(rest_, part, &rest_); }

  // Goes through the signed parser, so "-1" becomes 4294967295. AppendPart prints that value as
  // "-1" again, which keeps the round trip whole.
  bool ReadPart(uint32_t& part) {
    int32_t number = 0;
    const bool parsed = ReadPart(number);
    part = static_cast<uint32_t>(number);
    return parsed;
  }

  // A number is tried first, and any but zero is true, so "0.5" is true. Only the start of a word
  // is compared, without regard to case.
  bool ReadPart(bool& part) {
    const std::string_view word = rest_;
    if (float number = 0; ReadPart(number)) {
      part = number != 0;
      return true;
    }
    rest_ = word;
    part = StartsWithIgnoreCase(word, "true");
    return part || StartsWithIgnoreCase(word, "false");
  }

  // Must be declared before bracketed_, whose initializer calls Skip, which reads and shortens
  // this text.
  std::string_view rest_;
  bool bracketed_;
};

bool AppendPart(float part, String& out) { return out.AppendFormatReal(-1, "%f", part); }
bool AppendPart(std::integral auto part, String& out) { return out.AppendFormat("%d", static_cast<int32_t>(part)); }

bool AppendValue(const String& text, String& out) { return out.Append(text); }

template <class T>
bool AppendValue(const T& value, String& out) {
  // Empty before the first part, so that the value adds no leading blank.
  std::string_view separator;
  for (const auto part : ToParts(value)) {
    if (!out.Append(separator) || !AppendPart(part, out)) return false;
    separator = " ";
  }
  // A rectangle of integers shortens the reals of the text it joins, as the reals do. Stored scenes rely on it.
  return !std::same_as<T, Rect> || out.StripTrailingZeros();
}

struct TypeWord {
  std::string_view word;
  PropertyTypeCode type;
  bool onlyAlone = false;  ///< Known only as a whole text: not in parentheses, nor before a value.
};

constexpr TypeWord kTypeWords[] = {
    {"klr_int", property_type::kInt},         {"klr_uint", property_type::kUint},
    {"klr_bool", property_type::kBool},       {"klr_str", property_type::kText},
    {"klr_real", property_type::kReal},       {"klr_mx34", property_type::kMatrix},
    {"klr_cmd", property_type::kCommand},     {"klr_unkn", property_type::kObject},
    {"klr_3dpt", property_type::kPoint3},     {"klr_2dpt", property_type::kPoint2},
    {"klr_pixb", property_type::kBitmap},     {"klr_quat", property_type::kQuat, true},
    {"klr_rect", property_type::kRect, true}, {"klr_rect_int", property_type::kIntRect, true},
    {"klr_path", property_type::kPath, true},
};

// `onlyAlone` restrains the long word but not the four-letter code: "(path)" names a type, while
// "(klr_path)" does not.
PropertyTypeCode TypeOfWord(std::string_view word, bool alone) {
  const FourCC code = word.size() == 4 ? TextToFourCC(word) : 0;
  for (const TypeWord& entry : kTypeWords) {
    if (code == entry.type || (word == entry.word && (alone || !entry.onlyAlone))) return entry.type;
  }
  return property_type::kNone;
}

}  // namespace

bool ConvertTextToValue(std::string_view text, TypedValue& value) {
  // Blank text is refused for a String too, and `value` stays as it was.
  if (SkipSpaces(text).empty()) return false;
  const auto read = [text]<class T>(T& out) {
    if constexpr (std::same_as<T, String>) {
      return out.Assign(text);
    } else {
      return ValueReader(text).Read(out);
    }
  };
  return std::visit(read, value);
}

std::optional<TypedValue> ParseValue(std::string_view text, PropertyTypeCode type) {
  // The default value serves to choose the alternative to parse as; a type that is not plain has
  // none and ends here.
  std::optional<TypedValue> value = DefaultValue(type);
  return value && ConvertTextToValue(text, *value) ? value : std::nullopt;
}

// On failure, what was already appended, such as the opening bracket, stays in `out`.
bool ConvertValueToText(const TypedValue& value, String& out, bool brackets) {
  if (brackets && !out.Append('[')) return false;
  if (!std::visit([&out](const auto& held) { return AppendValue(held, out); }, value)) return false;
  return !brackets || out.Append(']');
}

TypeHint ParseTypeHint(std::string_view text, bool strict) {
  std::string_view rest = SkipSpaces(text);
  const bool opened = rest.starts_with('(');
  // No hint is not an error: `valid` stays true, and `rest` is the whole text with its leading
  // blanks.
  if (rest.empty() || (strict && !opened)) return {.rest = text};

  if (opened) rest = SkipSpaces(rest.substr(1));
  const std::string_view word = rest.substr(0, rest.find_first_of(" \t\r\n)"));
  rest = SkipSpaces(rest.substr(word.size()));
  // The closing parenthesis may be absent. Blanks after it are kept: "(klr_real) 2.5" leaves "
  // 2.5", whose blank ValueReader skips.
  if (opened && rest.starts_with(')')) rest.remove_prefix(1);

  // Compared with the untrimmed text, so even a leading blank keeps a word from counting as alone.
  const PropertyTypeCode type = TypeOfWord(word, word == text);
  return {.type = type, .valid = type != property_type::kNone, .rest = rest};
}

}  // namespace dioramix
