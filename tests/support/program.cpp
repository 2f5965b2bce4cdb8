/*
 * Runs child processes over pipes and collects their output, errors and exit status. Standard
 * input and output are pipes held by the parent, while standard error goes to a file in the
 * object's scratch folder and is read back at the end. Wait is the one place that reaps the child;
 * Stop and the destructor go through it, and a zero process_ marks a child that is already reaped.
 */
#include "support/program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace dioramix::testing {

std::string PlayerPath() { return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "../bin/dioramix"; }

ScratchFolder::ScratchFolder() {
  std::string pattern = std::filesystem::temp_directory_path() / "dioramix-test-XXXXXX";
  // mkdtemp replaces the six X in place, so pattern holds the real name afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
  folder_ = pattern;
}

ScratchFolder::~ScratchFolder() { std::filesystem::remove_all(folder_); }

std::string ScratchFolder::Write(const std::string& name, const std::string& contents) const {
  const std::filesystem::path path = folder_ / name;
  std::filesystem::create_directories(path.parent_path());
  // The temporary stream closes at the end of this statement, so the file is complete before its
  // path is returned.
  std::ofstream(path, std::ios::binary) << contents;
  return path;
}

std::string ReadTextFile(const std::string& path) {
  std::ostringstream contents;
  // A file that cannot be opened yields an empty string, not an error.
  contents << std::ifstream(path, std::ios::binary).rdbuf();
  return contents.str();
}

Program::Program(std::vector<std::string> command) {
  std::signal(SIGPIPE, SIG_IGN);  // The program may end without reading its input.
  int input[2];
  int output[2];
  // Without O_CLOEXEC the child would inherit the writing end of its own input and never see it
  // end. The copies that dup2 makes stay open.
  if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, scratch_.Path("errors").c_str(), O_WRONLY | O_CREAT, 0600);

  // env replaces itself with the command, so process_ is the program's own id. A program that env
  // cannot find shows up as status 127, not as an exception.
  command.insert(command.begin(),
                 {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "XDG_RUNTIME_DIR", "no_proxy=*"});
  std::vector<char*> words;
  for (std::string& word : command) words.push_back(word.data());
  words.push_back(nullptr);
  const int error = posix_spawnp(&process_, words[0], &actions, nullptr, words.data(), environ);

  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop the child's ends: while it held output[1], reading the output would never
  // reach an end.
  close(input[0]);
  close(output[1]);
  input_ = input[1];
  output_ = output[0];
  if (error != 0) throw std::runtime_error("cannot start a program");
}

Program::~Program() {
  // After Wait the id is 0, and kill with 0 would signal the test's whole process group.
  if (process_ != 0) Stop();
  close(output_);
}

void Program::Write(const std::string& input) {
  for (size_t done = 0; done < input.size();) {
    const ssize_t count = write(input_, input.data() + done, input.size() - done);
    // A pipe may take only part of the data, hence the loop; if the program has gone, the rest is
    // dropped silently.
    if (count <= 0) return;
    done += count;
  }
}

std::string Program::ReadLine() {
  std::string line;
  // Reading single bytes leaves everything after the line feed in the pipe for the next ReadLine
  // or for Wait.
  for (char c = 0; read(output_, &c, 1) == 1 && c != '\n';) line += c;
  return line;
}

ProgramResult Program::Wait() {
  close(std::exchange(input_, -1));
  ProgramResult result;
  char buffer[4096];
  // The output is drained before waitpid, since a child blocked on a full pipe would never exit.
  for (ssize_t count; (count = read(output_, buffer, sizeof buffer)) > 0;) result.output.append(buffer, count);

  int status = 0;
  waitpid(std::exchange(process_, 0), &status, 0);
  // A program ended by SIGTERM, signal 15, gives 143.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.errors = ReadTextFile(scratch_.Path("errors"));
  return result;
}

ProgramResult Program::Stop() {
  kill(process_, SIGTERM);
  return Wait();
}

double Program::GetProcessorSeconds() const {
  // The name in parentheses may hold blanks; the user and system times are the 12th and 13th fields after it.
  const std::string stat = process_ == 0 ? "" : ReadTextFile("/proc/" + std::to_string(process_) + "/stat");
  // The last parenthesis counts, as the name may contain some itself. With no text, npos + 1 wraps
  // to 0, the extractions fail and both times stay 0.
  std::istringstream fields(stat.substr(std::min(stat.rfind(')') + 1, stat.size())));
  std::string skipped;
  for (int field = 0; field < 11; ++field) fields >> skipped;
  long long user = 0, system = 0;
  fields >> user >> system;
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

ProgramResult RunPlayer(std::vector<std::string> arguments, const std::string& input) {
  arguments.insert(arguments.begin(), PlayerPath());
  Program player(std::move(arguments));
  player.Write(input);
  return player.Wait();
}

}  // namespace dioramix::testing
