#include "host/command_text.h"

namespace dioramix {
namespace {}  // namespace

std::string_view CommandHead(std::string_view command) {
  return command.starts_with('<') ? command : command.substr(0, command.find('('));
}

std::optional<std::string_view> ExtractArguments(std::string_view command, size_t keywordPosition) {
  const size_t open = command.find('(', keywordPosition);
  std::string_view line = command.substr(open == std::string_view::npos ? keywordPosition : open + 1);
  line = line.substr(0, line.find('\n'));
  const size_t close = line.rfind(')');
  return close == std::string_view::npos ? std::nullopt : std::optional(line.substr(0, close));
}

Fields SplitAtComma(std::string_view text, size_t from) {
  const size_t comma = text.find(',', from);
  return comma == std::string_view::npos ? Fields{text, std::nullopt}
                                         : Fields{text.substr(0, comma), text.substr(comma + 1)};
}

Fields SplitAfterValue(std::string_view text) {
  const size_t open = text.find_first_of("'\"");
  const size_t close = open == std::string_view::npos ? std::string_view::npos : text.rfind(text[open]);
  if (close == open) return SplitAtComma(text);
  return {text.substr(open + 1, close - open - 1), SplitAtComma(text, close).rest};
}

}  // namespace dioramix
