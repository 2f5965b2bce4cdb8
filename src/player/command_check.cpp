#include "player/command_check.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <numeric>
#include <vector>

#include "foundation/text_scan.h"

namespace dioramix {
namespace {

constexpr std::string_view kLastFailure = "GetLastErrCode()";

/// A command that fails with the code and does nothing else. Commands that answer values fail with no other codes than
/// these three, MalformedArguments being the last. No text is kept under an empty name: "SetPluginErr" takes at least
/// one character for it.
std::string_view FailingWith(CommandCode code) {
  switch (code) {
    case CommandCode::CannotGetProperty: return "GetProperty(,)";
    case CommandCode::NoErrorText: return "GetLastPluginErr()";
    default: return "GetProperty(";
  }
}

std::optional<CommandCode> ReadCode(std::string_view text) {
  int32_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return static_cast<CommandCode>(number);
}

std::string CodeText(CommandCode code) { return std::to_string(static_cast<int32_t>(code)); }

/// Whether `text`, a command that answers values and answered the number of `code`, failed. Where that was the last
/// failure already, the code is changed, the command asked again, and the code put back if the answer was a value:
/// every command that answers values only reads.
bool AnsweredFailure(Player& player, std::string_view text, CommandCode code, std::string_view lastBefore) {
  const std::string failure = CodeText(code);
  if (player.Execute(kLastFailure) != failure) return false;
  if (lastBefore != failure) return true;

  const CommandCode other =
      code == CommandCode::MalformedArguments ? CommandCode::CannotGetProperty : CommandCode::MalformedArguments;
  player.Execute(FailingWith(other));
  player.Execute(text);
  if (player.Execute(kLastFailure) == failure) return true;
  player.Execute(FailingWith(code));
  return false;
}

size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), size_t{0});
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = std::exchange(row[0], i);
    for (size_t j = 1; j <= b.size(); ++j) {
      const bool same =
          std::tolower(static_cast<unsigned char>(a[i - 1])) == std::tolower(static_cast<unsigned char>(b[j - 1]));
      diagonal = std::exchange(row[j], std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)}));
    }
  }
  return row.back();
}

}  // namespace

CheckedCommand RunCheckedCommand(Player& player, std::string_view text) {
  const CommandKeyword* command = FindCommandKeyword(text);
  const bool answersValues = command && command->answers == CommandAnswers::Values;
  const std::string lastBefore = answersValues ? player.Execute(kLastFailure) : std::string();

  CheckedCommand checked{player.Execute(text), command, std::nullopt};
  const std::optional<CommandCode> code = ReadCode(checked.result);
  if (!command || !code || !command->FailsWith(*code)) return checked;
  if (!answersValues || AnsweredFailure(player, text, *code, lastBefore)) checked.failure = code;
  return checked;
}

std::string_view NearestCommand(std::string_view text) {
  std::string_view name = SkipSpaces(text.substr(0, text.find('(')));
  name = name.substr(0, name.find_last_not_of(" \t") + 1);
  const CommandKeyword* nearest = nullptr;
  size_t nearestDistance = 0;
  for (const CommandKeyword& command : kCommandKeywords) {
    if (command.keyword.starts_with('<')) continue;  // That of a description, which has no name.
    const size_t distance = EditDistance(name, command.keyword);
    if (!nearest || distance < nearestDistance) {
      nearest = &command;
      nearestDistance = distance;
    }
  }
  return nearest->keyword;
}

}  // namespace dioramix
