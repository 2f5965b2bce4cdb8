// Runs the commands and scenes of README.md and docs/ as a reader would, so that the pages stay true.
//
// What a page's fenced blocks are:
//
//   ```sh        commands, run from the repository's root; they must succeed and write nothing to standard error
//   ```console   the same, with a `$ ` before each command and below it what the block prints, which must match
//                to the last blank; the lines up to the end of a here-document belong to its command
//   ```xml       a scene: whole if it begins with a <KLRScene element, else a fragment that goes inside
//                <KLRScene Version="308">. The player must load it without an error line or a word on standard error,
//                and `dioramix --check` must find nothing in it, unless the page shows a check of it.
//                Its `assets/` are those of examples/, beside which it is saved. A paragraph that ends "Save this as
//                `NAME`:" before it saves it as NAME in the root, for the commands after it.
//
// A block that follows the line <!-- not run: REASON --> is left out, and so is every block of another language.
// Each page plays in a copy of the tree of its own, whose build/release is the build that runs this test, and with a
// home folder there, so that nothing is written into the repository or outside the copy.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "support/program.h"

namespace dioramix::testing {
namespace {

namespace fs = std::filesystem;

struct Block {
  int line = 0;  ///< Of the opening fence, from 1.
  std::string language;
  std::string text;
  std::string saveAs;  ///< For a scene, the name that the paragraph before gives it; else empty.
  bool run = true;
};

std::string LastNonBlank(const std::vector<std::string>& lines, size_t before) {
  while (before > 0 && lines[before - 1].find_first_not_of(' ') == std::string::npos) --before;
  return before > 0 ? lines[before - 1] : std::string();
}

std::vector<Block> ReadBlocks(const std::string& page) {
  std::vector<std::string> lines;
  std::istringstream text(ReadTextFile(page));
  for (std::string line; std::getline(text, line);) lines.push_back(line);

  static const std::regex kNotRun(R"(<!-- not run: .+ -->)");
  static const std::regex kSaveAs(R"(.*Save this as `([^`]+)`:)");
  std::vector<Block> blocks;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].starts_with("```")) continue;
    Block block{.line = static_cast<int>(i) + 1, .language = lines[i].substr(3)};
    const std::string before = LastNonBlank(lines, i);
    std::smatch saveAs;
    if (std::regex_match(before, saveAs, kSaveAs)) block.saveAs = saveAs[1];
    block.run = !std::regex_match(before, kNotRun);
    for (++i; i < lines.size() && !lines[i].starts_with("```"); ++i) block.text += lines[i] + '\n';
    blocks.push_back(std::move(block));
  }
  return blocks;
}

/// A console block as a script and what it prints.
struct Session {
  std::string script;
  std::string output;
};

Session ReadSession(const std::string& text) {
  static const std::regex kHereDocument(R"(<<-?\s*['"]?(\w+))");
  Session session;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("$ ")) {
      session.output += line + '\n';
      continue;
    }
    session.script += line.substr(2) + '\n';
    std::smatch hereDocument;
    const bool opensDocument = std::regex_search(line, hereDocument, kHereDocument);
    const std::string end = opensDocument ? hereDocument[1].str() : "";
    while ((opensDocument || line.ends_with('\\')) && std::getline(lines, line)) {
      session.script += line + '\n';
      if (opensDocument && line == end) break;
    }
  }
  return session;
}

class Page : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    const fs::path source = fs::current_path();
    fs::create_directories(tree_ / "build");
    for (const auto& entry : fs::directory_iterator(source)) {
      const std::string name = entry.path().filename();
      if (name != "build" && !name.starts_with('.')) fs::copy(entry, tree_ / name, fs::copy_options::recursive);
    }
    fs::create_directory_symlink(fs::canonical(fs::path(PlayerPath()).parent_path().parent_path()),
                                 tree_ / "build/release");
    fs::create_directory(home_);
  }

  /// Runs a script in the copy's root; answers what it printed.
  std::string RunShell(const Block& block, const std::string& script) {
    const std::string file = scratch_.Write("block.sh", "cd '" + tree_.string() + "'\n" + script);
    Program shell({"env", "HOME=" + home_.string(), "bash", "-e", "-o", "pipefail", file});
    const ProgramResult result = shell.Wait();
    EXPECT_EQ(result.status, 0) << GetParam() << ':' << block.line << '\n' << result.errors;
    EXPECT_EQ(result.errors, "") << GetParam() << ':' << block.line;
    return result.output;
  }

  void LoadScene(const Block& block) {
    // "<KLRSceneParms" begins a fragment.
    const bool whole = block.text.starts_with("<KLRScene ") || block.text.starts_with("<KLRScene>");
    const std::string text = whole ? block.text : "<KLRScene Version=\"308\">\n" + block.text + "</KLRScene>\n";
    const fs::path file = block.saveAs.empty() ? tree_ / "examples/snippet.klx" : tree_ / block.saveAs;
    std::ofstream(file, std::ios::binary) << text;

    const ProgramResult result = RunPlayer({file, "--size", "160x120", "--threads", "2", "--script", "-"});
    EXPECT_EQ(result.status, 0) << GetParam() << ':' << block.line;
    EXPECT_EQ(result.errors, "") << GetParam() << ':' << block.line;
    EXPECT_EQ(result.output.find("! XMLErrors"), std::string::npos) << GetParam() << ':' << block.line << '\n'
                                                                    << result.output;

    // A page that checks a scene shows what the check finds in it.
    if (!block.saveAs.empty() && ReadTextFile(GetParam()).find("--check " + block.saveAs) != std::string::npos) return;
    const ProgramResult check = RunPlayer({"--check", file});
    EXPECT_EQ(check.status, 0) << GetParam() << ':' << block.line << '\n' << check.output;
    EXPECT_EQ(check.errors, "") << GetParam() << ':' << block.line;
  }

  ScratchFolder scratch_;
  const fs::path tree_ = scratch_.Path("tree");
  const fs::path home_ = scratch_.Path("home");
};

TEST_P(Page, RunsAsWritten) {
  for (const Block& block : ReadBlocks(GetParam())) {
    if (!block.run) continue;
    if (block.language == "xml") LoadScene(block);
    if (block.language == "sh") RunShell(block, block.text);
    if (block.language == "console") {
      const Session session = ReadSession(block.text);
      EXPECT_EQ(RunShell(block, session.script), session.output) << GetParam() << ':' << block.line;
    }
  }
}

// Were the reading of blocks to miss them, every page would pass.
TEST(Blocks, AreFoundAsTheReadmeShowsThem) {
  std::vector<std::string> kinds;
  for (const Block& block : ReadBlocks("README.md")) {
    kinds.push_back(block.language + (block.run ? "" : " not run") + (block.saveAs.empty() ? "" : " " + block.saveAs));
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"sh not run", "xml box.klx", "console"}));

  const std::string console = ReadBlocks("README.md").back().text;
  const Session session = ReadSession(console);
  EXPECT_EQ(session.output, "= 0 1.5 0\n");
  EXPECT_EQ(std::count(session.script.begin(), session.script.end(), '\n'), 9);
  EXPECT_TRUE(session.script.ends_with("@snapshot hop.png\nEND\n"));
}

std::vector<std::string> FindPages() {
  std::vector<std::string> pages = {"README.md"};
  for (const auto& entry : fs::recursive_directory_iterator("docs")) {
    if (entry.path().extension() == ".md") pages.push_back(entry.path());
  }
  std::sort(pages.begin(), pages.end());
  return pages;
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  std::replace_if(
      name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(All, Page, ::testing::ValuesIn(FindPages()), TestName);

}  // namespace
}  // namespace dioramix::testing
