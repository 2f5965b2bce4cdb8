#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "player/player.h"
#include "player/transcript.h"

namespace dioramix {

/// The player's exit status. Of two, the larger holds.
enum class ExitStatus {
  Success = 0,
  Failure = 1,  ///< The scene could not be loaded or had errors, or an output could not be written.
  Usage = 2,    ///< A wrong option or `@` line.
};

/// What messages call a description that a command holds.
inline constexpr std::string_view kSceneTextName = "scene text";

/// Whether the component loads the command as a description, as it does any that holds "<KLR".
bool IsSceneText(std::string_view command);

/// Whether a picture may be written under this name: the player writes PNG files only, so the name must end in ".png",
/// in either letter case.
bool NamesPngFile(std::string_view path);

/// Acts as the page around a player: each line of a script is a string command, or a directive that begins with `@`.
/// docs/player.md describes them.
class ScriptRunner {
 public:
  ScriptRunner(Player& player, Transcript& transcript) : player_(player), transcript_(transcript) {}

  /// Runs line after line as they arrive, up to the end or the first wrong one, or until the window or the output is
  /// closed. `name` is for messages.
  ExitStatus Run(std::istream& script, std::string_view name);

  /// Usage, having done nothing, for a wrong directive; Failure, having told it, for a command that the component does
  /// not know or that answers a failure code.
  ExitStatus RunLine(std::string_view line);

  /// Paints what is pending and writes the frame.
  ExitStatus WriteSnapshot(const std::string& path);

 private:
  class Arguments;
  struct Directive;
  static const Directive* FindDirective(std::string_view line);

  ExitStatus RunCommand(std::string_view command);
  ExitStatus Wait(Arguments& arguments);
  ExitStatus Settle(Arguments& arguments);
  ExitStatus Mouse(Arguments& arguments);
  ExitStatus Wheel(Arguments& arguments);
  ExitStatus Key(Arguments& arguments);
  ExitStatus Pixel(Arguments& arguments);
  ExitStatus Snapshot(Arguments& arguments);

  Player& player_;
  Transcript& transcript_;
  std::string problem_;             ///< What is wrong with the last line that RunLine refused.
  std::string place_ = "a script";  ///< "FILE:LINE" of the line being run, for messages.
};

}  // namespace dioramix
