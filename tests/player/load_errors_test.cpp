// A description that passes a limit gives its error line and status 1, however it reaches the player. The limits are
// those of docs/klx/limits.md; the descriptions that pass them are made here, each just past its limit.

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "compressed_file.h"
#include "support/program.h"

namespace dioramix::testing {
namespace {

using ::testing::HasSubstr;

constexpr size_t kMaxDescriptionBytes = size_t{64} << 20;
constexpr int32_t kMaxNesting = 256;
constexpr int32_t kMaxNodes = 8'000'000;
constexpr int32_t kMaxLoadsPerFrame = 1024;
constexpr int32_t kMaxLoadsWaiting = 1024;
constexpr int32_t kMaxActionDepth = 256;

/// What the player calls a description that a command holds.
constexpr const char* kSceneText = "scene text";

/// How a description reaches the player.
enum class Way {
  CommandLine,  ///< As the scene to play.
  Script,       ///< Named by a script's LoadKLX.
  Action,       ///< Named by a scene's KLRLoadKLX action.
  ActionText,   ///< Held by a scene's LoadKLXStr action.
  InlineText,   ///< As a script's command.
  Stream,       ///< As a command on standard input, or for a file that cannot be one, named by LoadKLX there.
};

std::string Repeat(std::string_view text, size_t count) {
  std::string repeated;
  repeated.reserve(text.size() * count);
  for (size_t i = 0; i < count; ++i) repeated += text;
  return repeated;
}

/// Lists of actions that run one another `depth` deep, the innermost an empty list.
std::string NestedActions(int32_t depth) {
  std::string actions = "<KLRAction Name='A1'/>";
  for (int32_t i = 2; i <= depth; ++i) {
    actions += "<KLRAction Name='A" + std::to_string(i) + "'><A" + std::to_string(i - 1) + "/></KLRAction>";
  }
  return actions;
}

/// A list that runs, itself among them, 100,000 actions and `beyond` more: nine lists of 11,111, each of ten lists
/// of 1,111, and so on down to empty ones.
std::string ManyActions(int32_t beyond) {
  std::string actions = "<KLRAction Name='T0'/>";
  for (int32_t i = 1; i <= 4; ++i) {
    actions += "<KLRAction Name='T" + std::to_string(i) + "'>" + Repeat("<T" + std::to_string(i - 1) + "/>", 10) +
               "</KLRAction>";
  }
  return actions + "<KLRAction Name='Many'>" + Repeat("<T4/>", 9) + Repeat("<T0/>", beyond) + "</KLRAction>";
}

/// A scene with an action that a key runs; `action` is what follows the action's name: more attributes, the end of its
/// start tag and its children. Frames pass only in a scene that has something to show.
std::string SceneWithAction(const std::string& action) {
  return "<KLRScene Version=\"308\"><KLRInstance Name=\"box\"><KLRGeometry Type=\"KLRCube\"/></KLRInstance>"
         "<KLRAction Name=\"Load\"" +
         action + "</KLRAction><KLRInteractor><KeyDown Action=\"Load\"/></KLRInteractor></KLRScene>";
}

class LoadErrors : public ::testing::Test {
 protected:
  /// A player that is reaching a description.
  struct Reaching {
    std::string subject;  ///< What the error lines are to name.
    std::unique_ptr<Program> player;
  };

  /// Starts a player that reaches the description `text`, on one line, in `file`, or the one that `file` names if
  /// `text` is empty. Those of different ways can run side by side.
  Reaching Reach(Way way, const std::string& file, const std::string& text) {
    const std::string load = "LoadKLX(" + file + ")\n@settle\n";
    const std::string press = "@key down 65\n@settle\n";
    switch (way) {
      case Way::CommandLine: return Start(file, {file, "--output", folder.Path("out.png")});
      case Way::Script: return Start(file, {"--script", folder.Write("load.script", load)});
      case Way::Action: {
        const std::string host = folder.Write("action.klx", SceneWithAction("><KLRLoadKLX Path=\"" + file + "\"/>"));
        return Start(file, {host, "--script", "-"}, press);
      }
      case Way::ActionText: {
        const std::string host = folder.Write("text_action.klx", SceneWithAction(" Type=\"LoadKLXStr\">" + text));
        return Start(host, {host, "--script", "-"}, press);
      }
      case Way::InlineText: return Start(kSceneText, {"--script", folder.Write("text.script", text + '\n')});
      case Way::Stream:
        return text.empty() ? Start(file, {"--script", "-"}, load) : Start(kSceneText, {"--script", "-"}, text + '\n');
    }
    return {};
  }

  static Reaching Start(std::string subject, std::vector<std::string> arguments, const std::string& input = {}) {
    arguments.insert(arguments.begin(), PlayerPath());
    Reaching reaching{std::move(subject), std::make_unique<Program>(std::move(arguments))};
    reaching.player->Write(input);
    return reaching;
  }

  ScratchFolder folder;
};

TEST_F(LoadErrors, EveryLimitGivesItsLineAndStatusOneHoweverTheDescriptionArrives) {
  constexpr Way kEveryWay[] = {Way::CommandLine, Way::Script,     Way::Action,
                               Way::ActionText,  Way::InlineText, Way::Stream};
  constexpr Way kFileWays[] = {Way::CommandLine, Way::Script, Way::Action, Way::Stream};
  const auto scene = [](const std::string& inside) { return "<KLRScene Version=\"308\">" + inside + "</KLRScene>"; };
  const std::string tooLong = scene(std::string(kMaxDescriptionBytes, ' '));

  const struct {
    const char* limit;
    std::string file;
    std::string text;  ///< Empty if it cannot be a command.
    std::vector<Way> ways;
    std::string line;
  } cases[] = {
      {"description size",
       folder.Write("long.klx", tooLong),
       tooLong,
       {std::begin(kEveryWay), std::end(kEveryWay)},
       "scene description larger than 64 MiB \n"},
      {"unpacked size",
       WriteCompressed(folder, "long.klz", tooLong),
       "",
       {std::begin(kFileWays), std::end(kFileWays)},
       "scene description larger than 64 MiB when unpacked \n"},
      {"nesting",
       folder.Write("deep.klx", scene(Repeat("<a>", kMaxNesting) + Repeat("</a>", kMaxNesting))),
       scene(Repeat("<a>", kMaxNesting) + Repeat("</a>", kMaxNesting)),
       {std::begin(kEveryWay), std::end(kEveryWay)},
       "Parse Error: elements nested too deeply at line 1\n"},
      {"elements",
       folder.Write("many.klx", scene(Repeat("<a/>", kMaxNodes))),
       scene(Repeat("<a/>", kMaxNodes)),
       {std::begin(kEveryWay), std::end(kEveryWay)},
       "Parse Error: document too large at line 1\n"},
      {"texture size",
       folder.Write("texture.klx", scene("<KLRTextureMap x='8193' y='1'/>")),
       scene("<KLRTextureMap x='8193' y='1'/>"),
       {std::begin(kEveryWay), std::end(kEveryWay)},
       "texture size is out of range at line: 1 \n"},
      {"action nesting",
       folder.Write("nested.klx", scene(NestedActions(kMaxActionDepth + 1))),
       scene(NestedActions(kMaxActionDepth + 1)),
       {std::begin(kEveryWay), std::end(kEveryWay)},
       "actions nested deeper than 256 at line: 1 \n"},
      {"actions for one handler",
       folder.Write("actions.klx", scene(ManyActions(1))),
       scene(ManyActions(1)),
       {std::begin(kEveryWay), std::end(kEveryWay)},
       "more than 100000 actions for one handler at line: 1 \n"},
  };
  // A few side by side: a document of too many elements takes the better part of a gigabyte to refuse.
  constexpr size_t kSideBySide = 3;
  for (const auto& c : cases) {
    for (size_t first = 0; first < c.ways.size(); first += kSideBySide) {
      const size_t end = std::min(first + kSideBySide, c.ways.size());
      std::vector<Reaching> runs;
      for (size_t i = first; i < end; ++i) runs.push_back(Reach(c.ways[i], c.file, c.text));
      for (size_t i = first; i < end; ++i) {
        const Reaching& run = runs[i - first];
        const ProgramResult result = run.player->Wait();
        const std::string label = std::string(c.limit) + ", way " + std::to_string(static_cast<int>(c.ways[i]));
        EXPECT_EQ(result.status, 1) << label;
        EXPECT_THAT(result.errors, HasSubstr("dioramix: " + run.subject + ": ")) << label;
        EXPECT_THAT(result.errors, HasSubstr(c.line)) << label << '\n' << result.errors;
      }
    }
  }
}

TEST_F(LoadErrors, WhatIsAtALimitLoads) {
  const std::string emptyScene = "<KLRScene Version='3'/>";
  const std::string fitting[] = {
      std::string(kMaxDescriptionBytes - emptyScene.size(), ' ') + emptyScene,
      // Kept for later, and not read: no element in it is unrecognized.
      "<KLRScene><KLRAction Name='n' Type='LoadKLXStr'>" + Repeat("<a>", kMaxNesting - 2) +
          Repeat("</a>", kMaxNesting - 2) + "</KLRAction></KLRScene>",
      "<KLRScene><KLRTextureMap x='8192' y='1'/></KLRScene>",
      "<KLRScene>" + NestedActions(kMaxActionDepth) + "</KLRScene>",
      "<KLRScene>" + ManyActions(0) + "</KLRScene>",
  };
  for (const std::string& text : fitting) {
    const std::string file = folder.Write("fits.klx", text);
    const ProgramResult result = RunPlayer({file, "--output", folder.Path("out.png")});
    EXPECT_EQ(result.status, 0) << text.substr(0, 60);
    EXPECT_EQ(result.errors, "") << text.substr(0, 60);
  }
}

TEST_F(LoadErrors, ALoadThatActionsCannotStartNowIsAnErrorLineOfItsFile) {
  const std::string part = folder.Write("part.klx", "<KLRScene/>");
  const std::string load = "<KLRLoadKLX Path=\"" + part + "\"/>";
  // A refused load fails its action, which ends the list of actions, as any failing action does. A description that is
  // waiting for its turn fails none, and the frames in between let a few go.
  constexpr const char* kTwoFrames = "@key down 65\n@wait 0.02\n@key up 65\n@key down 65\n";
  constexpr int32_t kMostLetGo = 8;
  const struct {
    int32_t loads;
    const char* presses;  ///< Each runs the action.
    int32_t leastRefused;
    int32_t mostRefused;
    const char* reason;
  } cases[] = {
      {kMaxLoadsPerFrame, "@key down 65\n", 0, 0, ""},
      {kMaxLoadsPerFrame + 1, "@key down 65\n", 1, 1, "more than 1024 loads in one frame"},
      {5000, "@key down 65\n", 1, 1, "more than 1024 loads in one frame"},
      {600, kTwoFrames, 2 * 600 - kMaxLoadsWaiting - kMostLetGo, 2 * 600 - kMaxLoadsWaiting,
       "more than 1024 descriptions waiting"},
  };
  for (const auto& c : cases) {
    const std::string host = folder.Write("host.klx", SceneWithAction(">" + Repeat(load, c.loads)));
    const ProgramResult result = RunPlayer({host, "--script", "-"}, std::string(c.presses) + "@settle\n");
    // Files that have arrived meanwhile are the latest scene, which the lines name first.
    const std::string line = ": " + part + ": not loaded: " + c.reason + " \n";
    int32_t refused = 0;
    for (size_t at = result.errors.find(line); at != std::string::npos; at = result.errors.find(line, at + 1)) {
      ++refused;
    }
    EXPECT_GE(refused, c.leastRefused) << c.loads << '\n' << result.errors.substr(0, 500);
    EXPECT_LE(refused, c.mostRefused) << c.loads;
    EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), refused) << c.loads;
    EXPECT_EQ(result.status, refused > 0 ? 1 : 0) << c.loads;
  }
}

TEST_F(LoadErrors, AnEmptySceneTakesInEveryLoadThatItsActionsStart) {
  // The scene stays empty, so that its time and events stand still throughout; each part marks the scene with a
  // property of its own and with its number as `last`. Two presses start more loads than one frame allows, and more
  // than may wait at once unless the frames between them retire some: the 200 of four seconds retire as many.
  constexpr int32_t kLoadsPerPress = 600;
  constexpr int32_t kParts = 2 * kLoadsPerPress;
  // Four characters, as a property's id has.
  const auto mark = [](int32_t part) {
    return std::string(1, static_cast<char>('a' + part / 1000)) + std::to_string(1000 + part % 1000).substr(1);
  };
  std::string loads[2];
  for (int32_t part = 0; part < kParts; ++part) {
    const std::string file = folder.Write(
        "part" + std::to_string(part) + ".klx",
        "<KLRScene Version='308'><KLRProperty Name='" + mark(part) + "' Type='klr_int' Data='" + std::to_string(part) +
            "'/><KLRProperty Name='last' Type='klr_int' Data='" + std::to_string(part) + "'/></KLRScene>");
    loads[part / kLoadsPerPress] += "<KLRLoadKLX Path='" + file + "'/>";
  }
  const std::string scene = folder.Write(
      "empty.klx", "<KLRScene Version='308'><KLRAction Name='First'>" + loads[0] +
                       "</KLRAction><KLRAction Name='Second'>" + loads[1] +
                       "</KLRAction><KLRInteractor StartState='First'><KeyDown StartState='First' EndState='Second' "
                       "Action='First'/><KeyDown StartState='Second' EndState='Done' Action='Second'/></KLRInteractor>"
                       "</KLRScene>");
  std::string script = "@key down 65\n@key up 65\n@wait 4\nGetProperty(KLRScene,last)\n@key down 65\n@settle\n";
  std::string expected = "= " + std::to_string(kLoadsPerPress - 1) + "\n";
  for (int32_t part = 0; part < kParts; ++part) {
    script += "GetProperty(KLRScene," + mark(part) + ")\n";
    expected += "= " + std::to_string(part) + "\n";
  }
  script += "GetProperty(KLRScene,last)\n";
  expected += "= " + std::to_string(kParts - 1) + "\n";

  const ProgramResult result = RunPlayer({scene, "--script", "-"}, script);
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(result.output, expected);
  EXPECT_EQ(result.status, 0);
}

TEST_F(LoadErrors, AFileThatArrivesLateStillCounts) {
  const std::string deep = folder.Write("deep.klx", "<KLRScene Version='308'>" + Repeat("<a>", kMaxNesting) +
                                                        Repeat("</a>", kMaxNesting) + "</KLRScene>");
  const std::string box = "<KLRInstance Name='box'><KLRGeometry Type='KLRCube'/></KLRInstance>";
  // The action comes before what names it.
  const auto scene = [&](const std::string& inside) {
    return folder.Write("scene.klx", "<KLRScene Version='308'><KLRAction Name='Load'><KLRLoadKLX Path='" + deep +
                                         "'/></KLRAction>" + inside + "</KLRScene>");
  };
  const std::string onKey = "<KLRInteractor><KeyDown Action='Load'/></KLRInteractor>";
  // Each script ends while the file that it asked for last is still on its way.
  const struct {
    std::string inside;  ///< Empty for no scene.
    std::vector<std::string> arguments;
    std::string script;
  } cases[] = {
      {box + onKey, {"--script", "-"}, "@wait 2\n@key down 65\n"},
      {onKey, {"--script", "-"}, "@wait 2\n@key down 65\n"},
      {"", {"--script", "-"}, "@wait 2\nLoadKLX(" + deep + ")\n"},
      {box + "<KLRInteractor><KLRHandle Event='KLXLoad:done' Action='PostMessage' Message='Go' Delay='2'/>"
             "<KLRHandle Event='Go' Action='Load'/></KLRInteractor>",
       {"--output", folder.Path("out.png"), "--time", "3"},
       ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    if (!c.inside.empty()) arguments.insert(arguments.begin(), scene(c.inside));
    const ProgramResult result = RunPlayer(arguments, c.script);
    EXPECT_EQ(result.status, 1) << c.inside << c.script;
    EXPECT_THAT(result.errors, HasSubstr(deep + ": XML Error: Parse Error: elements nested too deeply")) << c.script;
  }
}

TEST_F(LoadErrors, APartThatCannotBeReadCostsOnlyItself) {
  const std::string part = folder.Write("part.klz", "\x1F\x8B nonsense");
  const std::string scene =
      folder.Write("scene.klx",
                   "<KLRScene Version='308'><KLRInstance Name='box'><KLRGeometry Type='KLRCube'/></KLRInstance>"
                   "<KLRAction Name='Load'><KLRLoadKLX Path='part.klz'/></KLRAction>"
                   "<KLRInteractor><KLRHandle Event='KLXLoad:done' Action='Load'/></KLRInteractor>"
                   "</KLRScene>");
  const ProgramResult result = RunPlayer({scene, "--output", folder.Path("out.png")});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.errors, "dioramix: " + part + ": cannot be loaded\n");
  EXPECT_TRUE(std::filesystem::exists(folder.Path("out.png")));
}

TEST_F(LoadErrors, AFileThatThePageNamesAndThatHoldsNoSceneIsTold) {
  const struct {
    const char* text;
    bool holdsScene;
  } cases[] = {
      {"<KLRScene Version='308'><KLRSceneParms BackColor='1 0 0'/></KLRScene>", true},
      {"<KLR_Scene><KLRSceneParms BackColor='1 0 0'/></KLR_Scene>", true},
      {"<?xml version='1.0'?><!-- a page --><Page><KLRScene\n/></Page>", true},
      {"<KLRScene/>", true},
      {"<Scene><KLRSceneParms BackColor='1 0 0'/></Scene>", false},
      {"<klrscene><KLRSceneParms BackColor='1 0 0'/></klrscene>", false},
      {"<KLRSceneParms BackColor='1 0 0'/>", false},
  };
  for (const auto& [text, holdsScene] : cases) {
    const std::string file = folder.Write("scene.klx", text);
    const std::string line = "dioramix: " + file + ": no KLRScene element: nothing was loaded\n";
    const std::string picture = folder.Path("out.png");
    std::filesystem::remove(picture);
    for (const ProgramResult& result :
         {RunPlayer({file, "--output", picture}), RunPlayer({"--script", "-"}, "LoadKLX(" + file + ")\n@settle\n")}) {
      EXPECT_EQ(result.status, holdsScene ? 0 : 1) << text;
      EXPECT_EQ(result.errors, holdsScene ? "" : line) << text;
    }
    // Nothing is lost for it: the picture is written all the same.
    EXPECT_TRUE(std::filesystem::exists(picture)) << text;
  }
}

TEST_F(LoadErrors, AFileThatCanLoadNothingIsToldOnceHoweverItArrives) {
  constexpr Way kWays[] = {Way::CommandLine, Way::Script, Way::Action, Way::Stream};
  const struct {
    std::string file;
    std::string line;
  } cases[] = {
      {folder.Write("words.klx", "no markup here\n"), "XML Error: Parse Error: syntax error at line 1"},
      {folder.Write("empty.klx", ""), "XML Error: Parse Error: no element found at line 1"},
      {folder.Write("page.klx", "<Scene><KLRSceneParms BackColor='1 0 0'/></Scene>"),
       "no KLRScene element: nothing was loaded"},
      {folder.Write("plain.klz", "<KLRScene Version='308'/>"),
       "not a gzip file, as one named .klz must be: nothing was loaded"},
      {WriteCompressed(folder, "packed.klx", "<KLRScene Version='308'/>"),
       "compressed with gzip, which is unpacked only under a name that ends in .klz: nothing was loaded"},
  };
  for (const auto& c : cases) {
    std::vector<Reaching> runs;
    for (const Way way : kWays) runs.push_back(Reach(way, c.file, ""));
    for (size_t i = 0; i < runs.size(); ++i) {
      const ProgramResult result = runs[i].player->Wait();
      EXPECT_EQ(result.status, 1) << c.file << ", way " << static_cast<int>(kWays[i]);
      EXPECT_EQ(result.errors, "dioramix: " + c.file + ": " + c.line + "\n")
          << c.file << ", way " << static_cast<int>(kWays[i]);
    }
  }
}

}  // namespace
}  // namespace dioramix::testing
