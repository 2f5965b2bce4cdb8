/*
 * Cuts string commands into views of the caller's text; nothing is copied, so that text must
 * outlive the parts.
 */
#include "host/command_text.h"

namespace dioramix {

CommandParts SplitCommand(std::string_view command, size_t keywordPosition) {
  const size_t open = command.find('(', keywordPosition);
  const bool cut = open != std::string_view::npos;
  std::string_view line = command.substr(cut ? open + 1 : keywordPosition);
  line = line.substr(0, line.find('\n'));
  // The last one, so that nested pairs stay whole: for "Do(a(b))" the line is "a(b))" and the
  // arguments are "a(b)".
  const size_t close = line.rfind(')');
  return {cut ? command.substr(0, keywordPosition) : command,
          close == std::string_view::npos ? std::nullopt : std::optional(line.substr(0, close))};
}

Fields SplitAtComma(std::string_view text, size_t from) {
  const size_t comma = text.find(',', from);
  return comma == std::string_view::npos ? Fields{text, std::nullopt}
                                         : Fields{text.substr(0, comma), text.substr(comma + 1)};
}

Fields SplitAfterValue(std::string_view text) {
  const size_t open = text.find_first_of("'\"");
  const size_t close = open == std::string_view::npos ? std::string_view::npos : text.rfind(text[open]);
  // Equal when there is no quote, and also when the first has no partner. For x,'a,b',c they are 2
  // and 6, which gives a,b and c.
  if (close == open) return SplitAtComma(text);
  return {text.substr(open + 1, close - open - 1), SplitAtComma(text, close).rest};
}

}  // namespace dioramix
