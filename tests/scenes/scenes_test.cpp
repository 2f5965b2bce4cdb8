// Runs every NAME.script under tests/scenes/ through the real player, on NAME.klx if there is one.
//
// A script carries what it expects in lines that the player skips as comments:
//
//   #= TEXT, #! NAME TEXT   the next line of standard output
//   #options ARGUMENTS      further options; the view is 200x150 unless they say otherwise
//   #status N               the exit status, if not 0
//   #stderr TEXT            a text that standard error holds; without any such line it must stay empty
//
// The player fails if any object of the library outlives the scene, so every script checks that too.

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "support/program.h"

namespace dioramix::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kScenesFolder = "tests/scenes";

struct Expectations {
  std::vector<std::string> options;
  std::string output;
  std::vector<std::string> errors;
  int status = 0;
};

Expectations ReadExpectations(const fs::path& script) {
  Expectations expected;
  std::istringstream lines(ReadTextFile(script));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string tag;
    words >> tag >> std::ws;
    if (tag == "#=" || tag == "#!") expected.output += (line == "#=" ? "= " : line.substr(1)) + '\n';
    if (tag == "#status") words >> expected.status;
    if (tag == "#stderr") std::getline(words, expected.errors.emplace_back());
    for (std::string word; tag == "#options" && words >> word;) expected.options.push_back(word);
  }
  return expected;
}

std::vector<std::string> FindScripts() {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(kScenesFolder)) {
    if (entry.path().extension() == ".script")
      names.push_back(entry.path().lexically_relative(kScenesFolder).replace_extension());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class Scene : public ::testing::TestWithParam<std::string> {};

TEST_P(Scene, PlaysAsScripted) {
  const std::string stem = kScenesFolder / GetParam();
  const Expectations expected = ReadExpectations(stem + ".script");

  std::vector<std::string> arguments = expected.options;
  arguments.insert(arguments.end(), {"--script", stem + ".script"});
  if (std::count(arguments.begin(), arguments.end(), "--size") == 0)
    arguments.insert(arguments.end(), {"--size", "200x150"});
  // Two bands, whatever the machine, so that every scene meets them.
  if (std::count(arguments.begin(), arguments.end(), "--threads") == 0)
    arguments.insert(arguments.end(), {"--threads", "2"});
  if (fs::exists(stem + ".klx")) arguments.push_back(stem + ".klx");

  const ProgramResult result = RunPlayer(arguments);
  EXPECT_EQ(result.output, expected.output);
  EXPECT_EQ(result.status, expected.status);
  for (const std::string& text : expected.errors) EXPECT_THAT(result.errors, ::testing::HasSubstr(text));
  if (expected.errors.empty()) {
    EXPECT_EQ(result.errors, "");
  }
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  std::replace_if(
      name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(All, Scene, ::testing::ValuesIn(FindScripts()), TestName);

}  // namespace
}  // namespace dioramix::testing
