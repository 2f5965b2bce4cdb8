#pragma once

// The one text form of property values, used by scene descriptions, scripts and the host page.

#include <optional>
#include <string_view>

#include "component/typed_value.h"

namespace dioramix {

/// Parses `text` as the type that `value` holds: numbers apart by blanks or commas, optionally in square brackets.
/// One number alone, with nothing but "]" after it, fills a point or a rectangle; a bool may be a word; what follows a
/// whole value is ignored.
///
/// `value` is also written, though the answer is false, if only the closing bracket is amiss or a lone number in
/// brackets was spread.
bool ConvertTextToValue(std::string_view text, TypedValue& value);

/// The same for a variable of a plain type.
template <class T>
bool ConvertTextToValue(std::string_view text, T& out) {
  TypedValue value = out;
  const bool parsed = ConvertTextToValue(text, value);
  out = std::get<T>(std::move(value));
  return parsed;
}

/// Nothing unless the text parses and the type is plain.
std::optional<TypedValue> ParseValue(std::string_view text, PropertyTypeCode type);

/// Appends the numbers apart by blanks and without trailing zeros: "1 2.25 0". Reals, and the integers of a
/// rectangle, strip the trailing zeros of what `out` held before too: "v1.10 " becomes "v1.1 " on the way.
bool ConvertValueToText(const TypedValue& value, String& out, bool brackets = false);

/// What a hint at the start of a text says.
struct TypeHint {
  PropertyTypeCode type = property_type::kNone;  ///< kNone without a hint.
  bool valid = true;                             ///< False for a word that names no type.
  std::string_view rest;                         ///< What follows the hint.
};

/// Reads a type's word ("klr_real") or code ("real"), optionally in parentheses. With `strict` only parentheses open
/// a hint, so that one can stand before a value: "(klr_real) 2.5".
TypeHint ParseTypeHint(std::string_view text, bool strict = false);

}  // namespace dioramix
