// What a script learns of its lines: the answers on standard output, the failures on standard error and in the exit
// status, and, through pipes, when each line is done.

#include <gmock/gmock.h>

#include <filesystem>

#include "support/program.h"

namespace dioramix::testing {
namespace {

/// A box with properties whose values read as failure codes of the commands that answer them.
constexpr const char* kBoxScene = R"xml(<KLRScene Version="308">
  <KLRInstance Name="Box">
    <KLRGeometry Type="KLRCube"/>
    <KLRProperty Name="two_" Type="klr_int" Data="2"/>
    <KLRProperty Name="thre" Type="klr_int" Data="3"/>
    <KLRProperty Name="elvn" Type="klr_int" Data="11"/>
  </KLRInstance>
</KLRScene>)xml";

class Script : public ::testing::Test {
 protected:
  ScratchFolder folder;
  const std::string scene = folder.Write("box.klx", kBoxScene);
};

TEST_F(Script, ACommandThatIsUnknownOrAnswersAFailureIsToldAndEndsTheRunWithOne) {
  const struct {
    const char* script;
    const char* output;
    const char* errors;  ///< Each line after "dioramix: standard input:".
  } cases[] = {
      {"GetPropery(Box,loc_)\n", "= \n", "1: no such command: GetPropery(Box,loc_); did you mean GetProperty?\n"},
      {"getproperty(Box,loc_)\n", "= \n", "1: no such command: getproperty(Box,loc_); did you mean GetProperty?\n"},
      {"ResetCamra(1)\n", "= \n", "1: no such command: ResetCamra(1); did you mean ResetCamera?\n"},
      {"GetProperty(Bx,loc_)\n", "= 3\n", "1: GetProperty(Bx,loc_): 3: the property cannot be read\n"},
      {"SetProperty(Bx,loc_,1 1 1)\n", "= 2\n",
       "1: SetProperty(Bx,loc_,1 1 1): 2: the object path or the property cannot be resolved or set\n"},
      {"StartAnimation(Nothing)\n", "= 13\n", "1: StartAnimation(Nothing): 13: the object path does not resolve\n"},
      {"GetProperty(Box,loc_\n", "= 11\n",
       "1: GetProperty(Box,loc_: 11: no closing parenthesis before the end of the line\n"},
      {"GetLastPluginErr(none)\n", "= 17\n", "1: GetLastPluginErr(none): 17: the host returned no text\n"},
      // Values that read as codes: of another command, of the command's own before any failure, after another
      // failure, and after the same one, which is kept for GetLastErrCode.
      {"GetProperty(Box,two_)\nGetProperty(Box,thre)\n", "= 2\n= 3\n", ""},
      {"SetProperty(Bx,loc_,1)\nGetProperty(Box,thre)\n", "= 2\n= 3\n",
       "1: SetProperty(Bx,loc_,1): 2: the object path or the property cannot be resolved or set\n"},
      {"GetProperty(Bx,loc_)\nGetProperty(Box,thre)\nGetLastErrCode\n", "= 3\n= 3\n= 3\n",
       "1: GetProperty(Bx,loc_): 3: the property cannot be read\n"},
      {"GetProperty(Box,elvn\nGetProperty(Box,elvn)\nGetLastErrCode\n", "= 11\n= 11\n= 11\n",
       "1: GetProperty(Box,elvn: 11: no closing parenthesis before the end of the line\n"},
      {"SetPluginErr(note,17)\nGetProperty(Bx,loc_)\nGetLastPluginErr(note)\nGetLastPluginErr(none)\n",
       "! note 17\n= 0\n= 3\n= 17\n= 17\n",
       "2: GetProperty(Bx,loc_): 3: the property cannot be read\n"
       "4: GetLastPluginErr(none): 17: the host returned no text\n"},
      {"GetLastPluginErr(none)\nSetPluginErr(note,17)\nGetLastPluginErr(note)\nGetLastErrCode\n",
       "= 17\n! note 17\n= 0\n= 17\n= 17\n", "1: GetLastPluginErr(none): 17: the host returned no text\n"},
      {"GetLastErrCode\nRender\n", "= 0\n= 0\n", ""},
  };
  for (const auto& c : cases) {
    const ProgramResult result = RunPlayer({scene, "--script", "-"}, c.script);
    std::string errors;
    for (std::string_view rest = c.errors; !rest.empty(); rest.remove_prefix(rest.find('\n') + 1)) {
      errors += "dioramix: standard input:" + std::string(rest.substr(0, rest.find('\n') + 1));
    }
    EXPECT_EQ(result.output, c.output) << c.script;
    EXPECT_EQ(result.errors, errors) << c.script;
    EXPECT_EQ(result.status, errors.empty() ? 0 : 1) << c.script;
  }
}

TEST_F(Script, EveryDescriptionThatItQueuesArrivesBeforeTheRunEnds) {
  // Far more than the ticks that settling allows a scene that never rests, each of them an instance of its own.
  constexpr int32_t kParts = 1000;
  std::string loads;
  for (int32_t part = 0; part < kParts; ++part) {
    const std::string name = "I" + std::to_string(part);
    loads += "LoadKLX(" +
             folder.Write(name + ".klx", "<KLRScene Version='308'><KLRInstance Name='" + name + "'/></KLRScene>") +
             ")\n";
  }
  const std::string broken = folder.Write("broken.klx", "<KLRScene><a></KLRScene>");
  loads += "LoadKLX(" + broken + ")\n";
  const std::string line = "dioramix: " + broken + ": XML Error: Parse Error: mismatched tag at line 1\n";

  const struct {
    const char* end;
    const char* output;  ///< Its last line.
  } cases[] = {{"@settle\nGetProperty(I999,name)\n", "= I999\n"}, {"", "! XMLErrors 1020\n"}};
  for (const auto& c : cases) {
    const ProgramResult result = RunPlayer({"--script", "-"}, loads + c.end);
    EXPECT_EQ(result.status, 1) << c.end;
    EXPECT_EQ(result.errors, line) << c.end;
    const std::string& output = result.output;
    EXPECT_EQ(output.substr(output.rfind('\n', output.size() - 2) + 1), c.output) << c.end;
  }
}

TEST_F(Script, AProgramThatDrivesItThroughPipesLearnsWhenEachLineIsDone) {
  const std::string shot = folder.Path("shot.png");
  const std::string picture = folder.Path("end.png");
  Program player({PlayerPath(), scene, "--script", "-", "--output", picture});

  player.Write("GetProperty(Box,two_)\n");
  EXPECT_EQ(player.ReadLine(), "= 2");
  // Lines that print nothing are done once the answer to a command after them comes.
  player.Write("@wait 0.5\n@mouse move 10 10\n@settle\nGetLastErrCode\n");
  EXPECT_EQ(player.ReadLine(), "= 0");
  player.Write("@snapshot " + shot + "\nGetLastErrCode\n");
  EXPECT_EQ(player.ReadLine(), "= 0");
  EXPECT_TRUE(std::filesystem::exists(shot));
  player.Write("GetProperty(Bx,loc_)\n");
  EXPECT_EQ(player.ReadLine(), "= 3");

  // A wrong line ends the run there: what follows is not read, and the picture is not written.
  player.Write("@wait soon\nGetLastErrCode\n");
  EXPECT_EQ(player.ReadLine(), "");
  const ProgramResult result = player.Wait();
  EXPECT_EQ(result.status, 2);
  EXPECT_THAT(result.errors, ::testing::HasSubstr("standard input:9: expected @wait SECONDS, not: @wait soon\n"));
  EXPECT_FALSE(std::filesystem::exists(picture));
}

}  // namespace
}  // namespace dioramix::testing
