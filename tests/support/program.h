#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace dioramix::testing {

/// The player that was built beside the running test.
std::string PlayerPath();

/// A new, empty folder that goes away with this object.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string Path(const std::string& name = {}) const { return name.empty() ? folder_ : folder_ / name; }

  /// Answers the file's path.
  std::string Write(const std::string& name, const std::string& contents) const;

 private:
  std::filesystem::path folder_;
};

std::string ReadTextFile(const std::string& path);

struct ProgramResult {
  int status = -1;  ///< 128 and the signal's number for a program that was killed.
  std::string output;
  std::string errors;
};

/// A running program, which is killed if it is not waited for. It sees no display, unless its command begins with
/// "DISPLAY=...".
class Program {
 public:
  explicit Program(std::vector<std::string> command);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  void Write(const std::string& input);

  /// The next line of its output, without the line feed; empty at the end.
  std::string ReadLine();

  /// Closes its input and waits for the end.
  ProgramResult Wait();

  /// Asks it to end, and waits.
  ProgramResult Stop();

  /// The processor time that it has used so far, in seconds; 0 once it has ended.
  double GetProcessorSeconds() const;

 private:
  ScratchFolder scratch_;
  pid_t process_ = 0;
  int input_ = -1;
  int output_ = -1;
};

/// Runs the player to its end.
ProgramResult RunPlayer(std::vector<std::string> arguments, const std::string& input = {});

}  // namespace dioramix::testing
