#pragma once

#include <string>
#include <variant>

#include "player/player.h"
#include "player/script_runner.h"
#include "player/transcript.h"

namespace dioramix {

/// The player's command line. A text that was not given is empty.
struct Options {
  std::string scene;
  std::string output;
  std::string script;  ///< "-" for standard input.
  double seconds = 0;
  bool window = false;  ///< Whether a real window is wanted, by the option or for want of an output and a script.
  PlayerSettings player;
};

/// The options, or the status to exit with after printing help, or after telling `transcript` of each word that is
/// refused.
std::variant<Options, ExitStatus> ParseOptions(int argc, const char* const* argv, Transcript& transcript);

}  // namespace dioramix
