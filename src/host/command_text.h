#pragma once

// The syntax of string commands, such as "StartAnimation(door)". Blanks are never skipped.

#include <optional>
#include <string_view>

namespace dioramix {

constexpr bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

/// The part of a command in which keywords count: what precedes the first "(", or all of a text that begins with "<".
std::string_view CommandHead(std::string_view command);

/// From the first "(" after `keywordPosition`, or without one from that position, to the last ")" of the same line.
/// Nothing if there is no such ")".
std::optional<std::string_view> ExtractArguments(std::string_view command, size_t keywordPosition);

/// A text cut at a comma.
struct Fields {
  std::string_view first;
  std::optional<std::string_view> rest;  ///< Nothing if there was no comma.
};

/// Cuts at the first comma from the index `from` on.
Fields SplitAtComma(std::string_view text, size_t from = 0);

/// The same, unless there is a quoted value: from the first ' or " to the last of its kind. Then `first` is that value,
/// commas and all, and `rest` is what follows the next comma after it.
Fields SplitAfterValue(std::string_view text);

}  // namespace dioramix
