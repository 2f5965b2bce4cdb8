// Plays every scene in examples/ with the real player. The scripts in examples/ beside this file play with some.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

#include "support/program.h"

namespace dioramix::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> FindExamples() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator("examples")) {
    if (entry.path().extension() == ".klx") names.push_back(entry.path().stem());
  }
  std::sort(names.begin(), names.end());
  return names;
}

/// Reads a grid of pixels over a view of 200 x 150.
std::string SamplingScript() {
  std::ostringstream script;
  for (int y = 5; y < 150; y += 10) {
    for (int x = 5; x < 200; x += 10) script << "@pixel " << x << ' ' << y << '\n';
  }
  return script.str();
}

class Example : public ::testing::TestWithParam<std::string> {};

TEST_P(Example, LoadsWithoutComplaintAndShowsSomething) {
  const ProgramResult result = RunPlayer(
      {"examples/" + GetParam() + ".klx", "--size", "200x150", "--threads", "2", "--time", "0.5", "--script", "-"},
      SamplingScript());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.errors, "");

  std::set<std::string> colors;
  std::istringstream lines(result.output);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("= ")) colors.insert(line);
    EXPECT_FALSE(line.starts_with("! XMLErrors")) << line;
  }
  EXPECT_GE(colors.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(All, Example, ::testing::ValuesIn(FindExamples()),
                         [](const auto& example) { return example.param; });

}  // namespace
}  // namespace dioramix::testing
