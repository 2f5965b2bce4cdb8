// dioramix --check: each kind of thing that the loader passes over gives one line at its place, and the scenes of the
// project give none but those that show a fault on purpose and say so.

#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/program.h"

namespace dioramix::testing {
namespace {

namespace fs = std::filesystem;

/// Says, in a scene of the project, that the check finds something in it on purpose.
constexpr std::string_view kOnPurpose = "<!-- The check finds this on purpose:";

// One row of kCases: a fault, the scene text that holds it, and the finding expected for it. The
// row has no line number of its own; the test works that out from `at`.
struct Case {
  // Also becomes the name of the test, with blanks turned to underscores, so two rows must not
  // share a kind.
  const char* kind;
  const char* scene;  ///< What stands inside the root element, from line 2 on.
  // The search runs over the whole file, root tags included, so the text must not occur earlier.
  // The row for a geometry of no name therefore looks for Name="NoSuch, as a bare Name would stop
  // at the Name of the instance before it. KLRScene> is met first in the closing tag, since the
  // opening one goes on with a blank.
  const char* at;     ///< The first place in the scene at which this text stands is the finding's.
  // What follows "FILE:LINE:COLUMN: " on the line, compared to the last character and without the
  // line break.
  const char* text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case. A
// failure then names the kind and not the bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.kind; }

/// "LINE:COLUMN" of the first `at` in `file`, counted as an editor does: from 1, in characters.
std::string PlaceOf(const std::string& file, const std::string& at) {
  // Offsets are bytes here; line and column are both worked out from this one.
  const size_t offset = file.find(at);
  EXPECT_NE(offset, std::string::npos) << at;
  // On the first line rfind finds no line break and gives npos, and adding 1 wraps that round to
  // 0, the start of the file.
  const size_t lineStart = file.rfind('\n', offset) + 1;
  const size_t line = std::count(file.begin(), file.begin() + static_cast<ptrdiff_t>(offset), '\n') + 1;
  // In UTF-8 a byte of the form 10xxxxxx continues a character, so leaving those out counts
  // characters. In the row with Café and Thé, 50 characters but 52 bytes stand before Opactiy on
  // its line: the column is 51, where counting bytes would give 53.
  const size_t column =
      std::count_if(file.begin() + static_cast<ptrdiff_t>(lineStart), file.begin() + static_cast<ptrdiff_t>(offset),
                    [](unsigned char c) { return (c & 0xC0) != 0x80; });
  // The count is of the characters before the place, so text at the very start of a line has a
  // count of 0 and column 1.
  return std::to_string(line) + ':' + std::to_string(column + 1);
}

// Each scene holds one fault and otherwise only what the loader takes, because the test expects
// exactly one line. Near neighbours differ on purpose. A list is parted at commas too, so "0,9
// 0,95 1" is 0, 9, 0, 95 and 1, five numbers, while x takes a single number and "0,5" ends at the
// comma as 0. The bone row declares Arm one line after the element that names it, and still
// expects a finding, since that name is looked up at once.
const Case kCases[] = {
    {"comma in a list", R"(<KLRSceneParms BackColor="0,9 0,95 1"/>)", "BackColor",
     R"(BackColor="0,9 0,95 1": 5 numbers where BackColor takes 3 (a comma parts numbers); the rest are passed over)"},
    {"comma in a number",
     R"(<KLRInstance Name="Box"><Transform><Position x="0,5" y="0" z="0"/></Transform></KLRInstance>)",
     "x=", R"(x="0,5": a decimal comma, where a number ends at the comma; it is read as 0)"},
    {"not a number", R"(<KLRCamera OrbitDist="far"/>)", "OrbitDist",
     R"(OrbitDist="far": not a number; it is read as 0)"},
    {"a number and more", R"(<KLRCamera OrbitDist="2m"/>)", "OrbitDist",
     R"(OrbitDist="2m": not a number, but for its start; it is read as 2)"},
    {"too few numbers", R"(<KLRBaseComponent Rect="5 6 7"/>)", "Rect",
     R"(Rect="5 6 7": 3 numbers where Rect takes 4; it is passed over)"},
    {"unknown attribute", R"(<KLRInstance Name="Box" Opactiy="0.5"/>)", "Opactiy",
     "Opactiy: no such attribute of KLRInstance; it is passed over"},
    {"attribute on a line of its own", "<KLRInstance Name=\"Box\"\n    Opactiy=\"0.5\"/>", "Opactiy",
     "Opactiy: no such attribute of KLRInstance; it is passed over"},
    {"columns in characters", R"(<KLRInstance Name="Café"/><KLRInstance Name="Thé" Opactiy="1"/>)", "Opactiy",
     "Opactiy: no such attribute of KLRInstance; it is passed over"},
    {"misspelt child", "<KLRInstance Name=\"Box\">\n  <Transfrom/>\n</KLRInstance>", "<Transfrom",
     "Transfrom: KLRInstance reads no such element here; it is passed over, with all inside it"},
    {"child in the wrong parent", R"(<KLRMaterial Name="Paint"><Position x="1" y="0" z="0"/></KLRMaterial>)",
     "<Position", "Position: KLRMaterial reads no such element here; it is passed over, with all inside it"},
    {"unknown word", R"(<KLRCamera Mode="Orbitt"/>)", "Mode",
     R"(Mode="Orbitt": not a word that Mode knows (Orbit, Walk, Pano, Still); the mode stays as it was)"},
    {"unknown render mode", R"(<KLRMaterial Name="Paint" RenderMode="Lite"/>)", "RenderMode",
     R"(RenderMode="Lite": not a word that RenderMode knows (Default, Flat, Texture, Wire, Point, Light, LightTexture, )"
     R"(LightTexMod); the render mode stays as it was)"},
    {"letter case", R"(<KLRTimeElem Type="KeyFrame" Name="Hop"/>)", "Type",
     R"(Type="KeyFrame": letter case matters, and Type knows Keyframe; it is taken for the name of a class that is )"
     "not there, and does nothing"},
    {"handler target",
     "<KLRTimeElem Name=\"Hop\"/>\n<KLRInstance Name=\"Box\"><OnClick Action=\"Trigger\" "
     "Target=\"Hopp\"/></KLRInstance>",
     "Target", R"(Target="Hopp": names nothing in the scene; the action does nothing)"},
    {"clip target property",
     "<KLRInstance Name=\"Box\"/>\n<KLRTimeElem Type=\"Keyframe\" Name=\"Hop\"><Time>0 1</Time>\n"
     "  <Timeline Name=\"Path\" Type=\"3D\">[0 0 0] [0 1 0]</Timeline>\n"
     "  <Target Name=\"Box\" Property=\"loc\" Timeline=\"Path\"/>\n</KLRTimeElem>",
     "Property", R"(Property="loc": Box has no property loc; nothing is animated)"},
    {"property of no object", R"(<KLRProperty Object="Nobody" Name="opac" Data="0.5"/>)", "Object",
     R"(Object="Nobody": names nothing in the scene here; the property is not set)"},
    {"goal looked up as it runs", R"(<KLRTimeElem Type="IKChain" Goal="Cupp"/>)", "Goal",
     R"(Goal="Cupp": names nothing in the scene; the chain reaches for nothing)"},
    {"bone looked up at once", "<KLRTimeElem Type=\"KLRBoner\" BoneTransform=\"Arm\"/>\n<KLRInstance Name=\"Arm\"/>",
     "BoneTransform", R"(BoneTransform="Arm": names nothing in the scene here; it is passed over)"},
    {"geometry of no name", R"(<KLRInstance Name="Box"><KLRGeometry Name="NoSuch"/></KLRInstance>)", "Name=\"NoSuch",
     R"(Name="NoSuch": names no geometry; an empty one is made, and nothing is drawn)"},
    {"times and keys",
     "<KLRTimeElem Type=\"Keyframe\" Name=\"Hop\"><Time>0 1 2</Time>\n"
     "  <Timeline Name=\"Path\" Type=\"3D\">[0 0 0] [0 1 0]</Timeline>\n</KLRTimeElem>",
     "<Timeline", "Path: 2 keys for 3 times, from the Time at line 2; the last times have no key"},
    {"keys and times",
     "<KLRTimeElem Type=\"Keyframe\" Name=\"Hop\"><Time>0 1</Time>\n"
     "  <Timeline Name=\"Path\" Type=\"3D\">[0 0 0] [0 1 0]\n[0 2 0]</Timeline>\n</KLRTimeElem>",
     "<Timeline", "Path: more keys than the 2 times, from the Time at line 2; the rest are passed over"},
    {"missing file", R"(<KLRTextureMap Name="Wood" Path="wood.jpg"/>)", "Path",
     R"(Path="wood.jpg": no such file, or it cannot be read; what it holds is missing)"},
    {"error line", "<KLRTimeElem Name=\"Hop\"/>\n<Bogus/>", "<Bogus", "unrecognized element"},
    {"not XML", R"(<KLRInstance Name="Box">)", "KLRScene>", "mismatched tag: the rest of the file is not read"},
};

// Holds no state: each row gets a scratch folder of its own in the test body, so no file of one
// row can satisfy a path in another.
class Finds : public ::testing::TestWithParam<Case> {};

// Writes the row's scene to a file, checks that file with the player and compares all that the
// player prints.
TEST_P(Finds, OneLineAtItsPlace) {
  const Case& c = GetParam();
  const ScratchFolder folder;
  const std::string text = "<KLRScene Version=\"308\">\n" + std::string(c.scene) + "\n</KLRScene>\n";
  const std::string file = folder.Write("box.klx", text);

  const ProgramResult result = RunPlayer({"--check", file});
  // The whole output is compared, so a second finding fails the test just as none would. The place
  // is computed from the same text that was written, and the path is expected as it was given on
  // the command line.
  EXPECT_EQ(result.output, file + ':' + PlaceOf(text, c.at) + ": " + c.text + '\n');
  // Findings belong on standard output; standard error stays empty even when there are some, and
  // only the status of 1 tells them from a clean run.
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(result.status, 1);
}

// The last argument makes the test names. GoogleTest takes only letters, digits and underscores
// there and wants each name once, so "comma in a list" becomes comma_in_a_list.
INSTANTIATE_TEST_SUITE_P(Each, Finds, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name = info.param.kind;
  std::replace_if(
      name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
  return name;
});

// What the loader takes as written is no finding, however odd it looks.
TEST(Check, ASceneThatOnlySaysWhatTheLoaderTakesGivesNone) {
  // Several parts of this scene look like rows of kCases and must still give nothing: the unknown
  // element in a comment, the one under the IF for MAC, and the Entry inside KLRResourceHash. The
  // OnClick names Hop before Hop is declared, so a handler's target may stand later in the file,
  // unlike the bone in kCases.
  const ScratchFolder folder;
  const std::string scene =
      folder.Write("clean.klx",
                   "<?xml version=\"1.0\"?>\n"
                   "<!-- A comment, <Bogus/> -->\n"
                   "<KLRScene Version=\"308\">\n"
                   "  <KLRResourceHash Value=\"0\"><Entry Name=\"x\"/></KLRResourceHash>\n"
                   "  <IF Cond=\"OSName == MAC\"><Bogus Opactiy=\"1\"/></IF>\n"
                   "  <KLRInstance Name=\"Box\">\n"
                   "    <IF Cond=\"OSName == NT\"><KLRGeometry Type=\"KLRBox\" Resolution=\"1\"/></IF>\n"
                   "    <Transform><Scale Uniform=\"2\"/></Transform>\n"
                   "    <OnClick Action=\"Trigger\" Target=\"Hop\"/>\n"
                   "    <KLRCamera/>\n"
                   "  </KLRInstance>\n"
                   "  <KLRTimeElem Type=\"Keyframe\" Name=\"Hop\"><Time>0 1</Time>\n"
                   "    <Timeline Name=\"Path\" Type=\"3D\">[0 0 0] [0 1 0]</Timeline>\n"
                   "    <Target Name=\"Box\" Property=\"loc_\" Timeline=\"Path\"/>\n"
                   "  </KLRTimeElem>\n"
                   "</KLRScene>\n");

  const ProgramResult result = RunPlayer({"--check", scene});
  EXPECT_EQ(result.output, "");
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(result.status, 0);
}

// The unreadable file stands in the middle, to show that the files after it do not upset the run,
// and the clean one comes last, to show that it adds no line and does not turn the status back to
// 0.
TEST(Check, FilesInTheOrderGivenAndOnesThatCannotBeRead) {
  const ScratchFolder folder;
  const std::string clean =
      folder.Write("clean.klx", "<KLRScene Version=\"308\"><KLRInstance Name=\"Box\"/></KLRScene>\n");
  const std::string faulty =
      folder.Write("faulty.klx", "<KLRScene Version=\"308\"><KLRInstance Opactiy=\"1\"/></KLRScene>\n");
  const std::string missing = folder.Path("missing.klx");

  const ProgramResult result = RunPlayer({"--check", faulty, missing, clean});
  // The opening tag is 24 characters long and "<KLRInstance " 13 more, which puts Opactiy at
  // column 38. A file that is not there has no text to point into, so its finding stands at 1:1.
  EXPECT_EQ(result.output, faulty + ":1:38: Opactiy: no such attribute of KLRInstance; it is passed over\n" + missing +
                               ":1:1: no such file, or it cannot be read; nothing is shown\n");
  EXPECT_EQ(result.status, 1);

  // One line for a file that is no scene at all, not one for each way of saying so.
  const ProgramResult notAFile = RunPlayer({"--check", folder.Path()});
  // The path given is the folder itself. Only the place and the number of lines are held fast
  // here, not the wording.
  EXPECT_THAT(notAFile.output, ::testing::StartsWith(folder.Path() + ":1:1: "));
  EXPECT_EQ(std::count(notAFile.output.begin(), notAFile.output.end(), '\n'), 1) << notAFile.output;
  EXPECT_EQ(notAFile.status, 1);

  EXPECT_EQ(RunPlayer({"--check", clean}).status, 0);
  // The file is clean, so the status of 2 can only come from joining --check with --output; it
  // stays apart from the 1 that findings give.
  EXPECT_EQ(RunPlayer({"--check", clean, "--output", folder.Path("x.png")}).status, 2);
}

// Two handlers wait for the same event: one loads a scene with a fault in it, the other names a
// file that is never written.
TEST(Check, FindsInWhatAStartLoadsFromTheLineThatNamesIt) {
  const ScratchFolder folder;
  // The path that Write answers is not needed, as scene.klx names this file by its bare name; the
  // two names must agree.
  folder.Write("part.klx", "<KLRScene Version=\"308\">\n  <KLRInstance Name=\"Box\" Opactiy=\"1\"/>\n</KLRScene>\n");
  const std::string text =
      "<KLRScene Version=\"308\">\n"
      "  <KLRInstance Name=\"Ball\"/>\n"
      "  <KLRInteractor Name=\"Chain\">\n"
      "    <KLRHandle Event=\"KLXLoad:done\" Action=\"KLRLoadKLX\" Path=\"part.klx\"/>\n"
      "    <KLRHandle Event=\"KLXLoad:done\" Action=\"KLRLoadKLX\" Path=\"gone.klx\"/>\n"
      "  </KLRInteractor>\n"
      "</KLRScene>\n";
  const std::string scene = folder.Write("scene.klx", text);

  const ProgramResult result = RunPlayer({"--check", scene});
  // The file that is not there is reported in the scene, at the attribute that names it, and a
  // fault inside a loaded file at its own place in that file. The scene's finding comes first,
  // although the handler for part.klx stands before the one for gone.klx.
  EXPECT_EQ(result.output, scene + ':' + PlaceOf(text, "Path=\"gone") +
                               ": Path=\"gone.klx\": no such file, or it cannot be read; what it holds is missing\n" +
                               (fs::path(folder.Path()) / "part.klx").string() +
                               ":2:27: Opactiy: no such attribute of KLRInstance; it is passed over\n");
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(result.status, 1);
}

// The model exists but holds plain text. The finding is placed in the model, at 1:1, and not at
// the Path attribute of the scene, where a file that does not exist is reported.
TEST(Check, AFileThatIsThereAndCannotBeReadIsAFindingOfItsOwn) {
  const ScratchFolder folder;
  folder.Write("bad.gltf", "not a model");
  const std::string scene = folder.Write("mesh.klx",
                                         "<KLRScene Version=\"308\">\n  <KLRTimeElem Type=\"KLRStream\" Name=\"Model\" "
                                         "Path=\"bad.gltf\"/>\n</KLRScene>\n");

  const ProgramResult result = RunPlayer({"--check", scene});
  EXPECT_THAT(result.output, ::testing::EndsWith("bad.gltf:1:1: not a glTF file, or a damaged one\n"));
  // EndsWith alone would let further findings pass ahead of the expected one, so the lines are
  // counted as well.
  EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
  EXPECT_EQ(result.status, 1);
}

/// The scenes of the project, each with whether it says that it holds faults on purpose.
std::vector<std::pair<std::string, bool>> ProjectScenes(const fs::path& folder) {
  std::vector<std::pair<std::string, bool>> scenes;
  // Goes down into subfolders, and throws if the folder does not exist, so a wrong working
  // directory cannot pass as a folder without scenes.
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string extension = entry.path().extension();
    if (extension != ".klx" && extension != ".xml") continue;
    // The mark counts wherever it stands in the file, and it covers the file as a whole, not a
    // single fault.
    scenes.emplace_back(entry.path(), ReadTextFile(entry.path()).find(kOnPurpose) != std::string::npos);
  }
  // The order in which a directory is walked is not specified; sorting makes runs and their
  // failures comparable.
  std::sort(scenes.begin(), scenes.end());
  return scenes;
}

// `file` is what the player checks and `shown` is what a failure names. They differ for the fuzz
// seeds, where a copy is checked but the seed in the project is the one to look at.
void ExpectCheckedAsTheySay(const std::string& shown, const std::string& file, bool onPurpose) {
  const ProgramResult result = RunPlayer({"--check", file});
  // The mark binds both ways: a marked scene in which nothing is found fails just as an unmarked
  // one with a finding does.
  EXPECT_EQ(result.status, onPurpose ? 1 : 0) << shown << '\n' << result.output;
  // Else a file that is no XML would pass for one that shows its faults.
  EXPECT_THAT(result.output, ::testing::Not(::testing::HasSubstr("the rest of the file is not read"))) << shown;
  EXPECT_EQ(result.errors, "") << shown;
}

TEST(ProjectScenes, CheckCleanButForFaultsOnPurpose) {
  // The paths are relative, so the tests have to be run from the root of the project.
  for (const char* folder : {"examples", "tests/scenes"}) {
    for (const auto& [file, onPurpose] : ProjectScenes(folder)) ExpectCheckedAsTheySay(file, file, onPurpose);
  }
}

TEST(ProjectScenes, FuzzSeedsCheckCleanBesideTheFuzzAssets) {
  // As the fuzz targets play them.
  const ScratchFolder sandbox;
  // Without options this copies the files of the folder but not its subfolders, so each asset lies
  // right beside the seeds that name it.
  fs::copy("fuzz/assets", sandbox.Path());
  for (const auto& [file, onPurpose] : ProjectScenes("fuzz/seeds/scene")) {
    // The prefix keeps a seed from clashing with an asset of the same name. Subfolders of the
    // seeds are flattened to the bare file name, and copy_file throws if the target exists, so
    // file names must differ across them.
    const std::string copy = sandbox.Path("seed_" + fs::path(file).filename().string());
    fs::copy_file(file, copy);
    ExpectCheckedAsTheySay(file, copy, onPurpose);
  }
}

}  // namespace
}  // namespace dioramix::testing
