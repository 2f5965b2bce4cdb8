#pragma once

// The syntax of string commands, such as "StartAnimation(door)". Blanks are never skipped.

#include <optional>
#include <string_view>

namespace dioramix {

constexpr bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

/// A command's arguments, and the part of it that later tests for words see.
struct CommandParts {
  /// What precedes the keyword when an "(" follows it, since the command is cut there; otherwise the whole command.
  std::string_view prefix;
  /// From after that "(", or without one from the keyword, to the last ")" of the same line. Nothing if there is no
  /// such ")".
  std::optional<std::string_view> arguments;
};

CommandParts SplitCommand(std::string_view command, size_t keywordPosition);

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
