#pragma once

#include <string>
#include <variant>
#include <vector>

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
  /// The files that --check loads, each as a path or URL, in the order given; then nothing is played.
  std::vector<std::string> check;
  PlayerSettings player;
};

/// A path, made absolute, or an http(s) or file URL, as a URL.
std::string UrlOf(const std::string& pathOrUrl);

/// The options, or the status to exit with after printing help, or after telling `transcript` of each word that is
/// refused.
std::variant<Options, ExitStatus> ParseOptions(int argc, const char* const* argv, Transcript& transcript);

}  // namespace dioramix
