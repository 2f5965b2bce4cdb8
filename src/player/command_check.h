#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/command_catalog.h"
#include "player/player.h"

namespace dioramix {

/// How a string command went.
struct CheckedCommand {
  std::string result;                  ///< As the component wrote it.
  const CommandKeyword* command;       ///< Null for a text in which the component finds no command.
  std::optional<CommandCode> failure;  ///< The failure that the result tells of.
};

/// Runs a string command and tells whether its result is a failure: a number that the command answers for a failure.
/// A value that only reads as one, such as a property whose value is 3, is not: a failure leaves its code for
/// "GetLastErrCode", and a value leaves that as it was.
CheckedCommand RunCheckedCommand(Player& player, std::string_view text);

/// The keyword of the command whose name is nearest to the word before the "(" of `text`, ignoring case.
std::string_view NearestCommand(std::string_view text);

}  // namespace dioramix
