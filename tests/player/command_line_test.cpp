/*
 * Runs the player as a child process and checks what a user of its command line meets: the exit
 * status, the answers on standard output and the text on standard error. The cases expect status 2
 * for a refused option or script line, 1 for a run that fails and 0 for one that succeeds. Scripts
 * go in through standard input, where `-` stands for the file name. `RunPlayer` gives the whole
 * input at once; `Program` is used where a test needs an environment, a pipeline or a dialogue
 * line by line.
 */
#include <gmock/gmock.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>

#include "compressed_file.h"
#include "sample_scene.h"
#include "support/media_files.h"
#include "support/program.h"
#include "support/stream_files.h"

namespace dioramix::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Matcher;
using ::testing::Not;
using ::testing::StartsWith;

/// Text that is one or more whole lines, each beginning with `prefix`.
MATCHER_P(EachLineStartsWith, prefix, "") {
  // Empty text does not match, so a run that fails without a word cannot pass. The newline at the
  // end also ensures that the search below finds one from any start.
  if (arg.empty() || arg.back() != '\n') return false;
  // For "a\nb\n" the starts are 0, 2 and 4; 4 is the size, so the loop ends after the last whole
  // line.
  for (size_t start = 0; start < arg.size(); start = arg.find('\n', start) + 1) {
    if (arg.compare(start, std::string_view(prefix).size(), prefix) != 0) return false;
  }
  return true;
}

// GoogleTest builds a new fixture for each test, so no test sees the files of another.
class CommandLine : public ::testing::Test {
 protected:
  std::string WriteCompressed(const std::string& name, const std::string& text) {
    // The qualifier is needed: this method hides the free function of the same name, and a bare
    // call would look no further than the method. Within this namespace `testing` is the project's
    // own, which is why GoogleTest's is written `::testing`.
    return testing::WriteCompressed(folder, name, text);
  }

  /// `start`, and then zero bytes that take no room on the disk up to `size`.
  std::string WriteSparse(const std::string& name, const std::string& start, uintmax_t size) {
    const std::string path = folder.Write(name, start);
    std::filesystem::resize_file(path, size);
    return path;
  }

  // Declared before `scene`, whose initializer already writes into it.
  ScratchFolder folder;
  // The blank, `#` and `%` would mean something else in a URL, so the tests that play this scene
  // also show that a path is taken literally.
  std::string scene = folder.Write("a scene #1%.klx", RedCubeScene());
};

TEST_F(CommandLine, WrongOptionsAndLinesGiveStatusTwo) {
  // Each row breaks one rule; the first, with no words at all, lacks a scene and a script. The
  // scene itself is sound, so it cannot be the cause of a failure.
  const std::vector<std::vector<std::string>> wrongOptions = {
      {},
      {"--output", "x.png"},
      {scene, "--bogus"},
      {scene, "--size", "0x5"},
      {scene, "--size", "80"},
      {scene, "--page", "red"},
      {scene, "--time", "-1"},
      {scene, "--threads", "0"},
      {scene, "--threads", "two"},
      {scene, "--output", ""},
      {scene, "--output", folder.Path("a.jpg")},
      {scene, "--output", folder.Path("a.png.gz")},
      {"--script", folder.Path("missing")},
  };
  for (const auto& options : wrongOptions) {
    const ProgramResult result = RunPlayer(options);
    EXPECT_EQ(result.status, 2) << ::testing::PrintToString(options);
    EXPECT_THAT(result.errors, EachLineStartsWith("dioramix: ")) << ::testing::PrintToString(options);
  }
  for (const std::string line : {"@", "@wait", "@wait -1", "@wait nan", "@settle now", "@mouse down 1 2",
                                 "@mouse hop 1 2 left", "@wheel 1 2", "@key down 256", "@pixel -1 0", "@snapshot"}) {
    const ProgramResult result = RunPlayer({"--script", "-"}, "\n" + line + "\n@pixel 0 0\n");
    EXPECT_EQ(result.status, 2) << line;
    EXPECT_EQ(result.output, "");
    EXPECT_THAT(result.errors, HasSubstr("standard input:2"));
  }
  // A name that the writer cannot honour is refused, and says why.
  const struct {
    std::string line;
    const char* reason;
  } wrongNames[] = {
      {"@snapshot " + folder.Path("a.jpg"), "expected a name that ends in .png, not: @snapshot"},
      {"@snapshot \"" + folder.Path("a b.png"), "expected a closing quote, not: @snapshot"},
      {"@snapshot ''", "expected @snapshot FILE.png, not: @snapshot ''"},
  };
  // No scene is given, so the refusal has to come from reading the line and not from drawing.
  for (const auto& [line, reason] : wrongNames) {
    const ProgramResult result = RunPlayer({"--script", "-"}, line + "\n");
    EXPECT_EQ(result.status, 2) << line;
    EXPECT_THAT(result.errors, HasSubstr(reason));
  }
  // These include the names that a more lenient reader might have used, with the unclosed quote
  // dropped or kept as part of the name.
  for (const char* name : {"a.jpg", "a.png.gz", "a b.png", "\"a b.png"}) {
    EXPECT_FALSE(std::filesystem::exists(folder.Path(name))) << name;
  }

  const ProgramResult help = RunPlayer({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_THAT(help.output, HasSubstr("@snapshot"));
}

TEST_F(CommandLine, EachRefusedWordOfTheCommandLineIsNamedOnALineOfItsOwn) {
  // The texts are compared whole, so a missing, extra or reordered line fails. Nothing here writes
  // a scene named `a`, and yet no row expects a complaint about it: wrong words are reported
  // before a scene is looked for. After `--`, `-a` counts as the SCENE, which makes `-b` the
  // second.
  const struct {
    std::vector<std::string> options;
    std::string errors;
  } kCases[] = {
      {{"--sise", "100x100"}, "dioramix: --sise: no such option; dioramix --help lists them\n"},
      {{"a", "--bogus", "b", "-s", "c"},
       "dioramix: --bogus: no such option; dioramix --help lists them\n"
       "dioramix: b: a second SCENE, where one at most is played\n"
       "dioramix: -s: no such option; dioramix --help lists them\n"
       "dioramix: c: a second SCENE, where one at most is played\n"},
      {{"--", "-a", "-b"}, "dioramix: -b: a second SCENE, where one at most is played\n"},
      {{}, "dioramix: no scene: expected SCENE, --script FILE or both\n"},
      {{"", "--output", "a.png"}, "dioramix: SCENE \"\": expected a path or an http(s) URL\n"},
      {{"a", "--size", "0x5"}, "dioramix: --size 0x5: expected WxH, each from 1 to 16384\n"},
      {{"a", "--time", "soon"}, "dioramix: --time soon: expected seconds, 0 or more\n"},
      {{"a", "--output", ""}, "dioramix: --output \"\": expected a name that ends in .png\n"},
      {{"a", "--output"}, "dioramix: --output: expected FILE.png after it\n"},
      {{"a", "--threads", "1", "--threads", "2"}, "dioramix: --threads: given more than once\n"},
      {{"a", "--window=yes"}, "dioramix: --window: takes no value\n"},
  };
  for (const auto& [options, errors] : kCases) {
    const ProgramResult result = RunPlayer(options);
    EXPECT_EQ(result.status, 2) << ::testing::PrintToString(options);
    EXPECT_EQ(result.errors, errors) << ::testing::PrintToString(options);
  }
}

TEST_F(CommandLine, WithoutADisplayOnlyThePlayerSaysSoAndPointsToTheOutputOption) {
  // The display libraries are not to speak first, however the folder for a display's socket is given.
  for (const std::string& environment :
       {std::string(), std::string("XDG_RUNTIME_DIR=relative"), "XDG_RUNTIME_DIR=" + folder.Path("none")}) {
    std::vector<std::string> command = {PlayerPath(), scene};
    // The assignment has to stand before the program's path; after it, it would be an argument of
    // the player.
    if (!environment.empty()) command.insert(command.begin(), environment);
    const ProgramResult result = Program(command).Wait();
    EXPECT_EQ(result.status, 1) << environment;
    EXPECT_THAT(result.errors, StartsWith("dioramix: no display: ")) << environment;
    EXPECT_THAT(result.errors, HasSubstr("--output"));
    // Together with the prefix checked above, a single newline means that the player's line is the
    // whole of the error text, with nothing from a library before or after it.
    EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
  }
}

TEST_F(CommandLine, OutputAndSnapshotWriteTheSamePicture) {
  // The ending is accepted in capitals too. This picture is the reference for the comparisons
  // below.
  EXPECT_EQ(RunPlayer({scene, "--output", folder.Path("a.PNG")}).status, 0);
  EXPECT_THAT(ReadTextFile(folder.Path("a.PNG")), StartsWith("\x89PNG"));
  // A snapshot's name takes quotes as a shell does, and needs none for blanks.
  const struct {
    const char* written;
    const char* name;
  } names[] = {{"b c.png", "b c.png"},
               {"\"d  e.png\"", "d  e.png"},
               {"'f\"g.png'", "f\"g.png"},
               {"h\"i j\"'k'.png", "hi jk.png"}};
  std::string script;
  // The folder's path stands unquoted before the name, so quotes open in the middle of a word:
  // `h"i j"'k'.png` gives `hi jk.png`. The blank and the carriage return at the end must not
  // become part of the name.
  for (const auto& [written, name] : names) script += "@snapshot " + folder.Path() + "/" + written + " \r\n";
  EXPECT_EQ(RunPlayer({scene, "--script", "-"}, script).status, 0);
  for (const auto& [written, name] : names)
    EXPECT_EQ(ReadTextFile(folder.Path("a.PNG")), ReadTextFile(folder.Path(name))) << written;
  // However many threads draw and pack it.
  for (const std::string threads : {"1", "3", "8", "64"}) {
    // Each count writes a file of its own, which must match the reference byte for byte.
    const std::string other = folder.Path("threads " + threads + ".png");
    EXPECT_EQ(RunPlayer({scene, "--threads", threads, "--output", other}).status, 0);
    EXPECT_EQ(ReadTextFile(folder.Path("a.PNG")), ReadTextFile(other)) << threads;
  }

  // A disk that is full.
  std::filesystem::create_symlink("/dev/full", folder.Path("full.png"));
  // One path fails when the file is opened, as its folder does not exist, and the other when bytes
  // are written, as `/dev/full` refuses them. Both are well-formed names, hence status 1 and not
  // 2.
  for (const std::string& path : {folder.Path("missing/a.png"), folder.Path("full.png")}) {
    const ProgramResult result = RunPlayer({scene, "--output", path});
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.errors, HasSubstr(path));
  }
}

TEST_F(CommandLine, NeverLoadsHighwaysLibrary) {
  const auto run = [](std::vector<std::string> arguments, const std::string& input = {}) {
    // The dynamic linker names on standard error each library that it loads.
    arguments.insert(arguments.begin(), {"LD_DEBUG=libs", PlayerPath()});
    // The linker's trace shares standard error with the player, so the text is searched for the
    // library and not expected to be empty.
    Program player(std::move(arguments));
    player.Write(input);
    const ProgramResult result = player.Wait();
    EXPECT_EQ(result.status, 0);
    EXPECT_THAT(result.errors, Not(HasSubstr("libhwy.so")));
    return result.output;
  };
  const std::string empty = folder.Write("empty.klx", R"(<?xml version="1.0"?><KLRScene Version="308"/>)");
  run({"--help"});
  run({empty, "--output", folder.Path("empty.png")});
  // Drawing a real scene matters here, since a library loaded on first use would not show in the
  // runs above.
  EXPECT_EQ(run({scene, "--script", "-"}, "@pixel 400 300\n@pixel 0 0\n"), "= FF0000\n= 0000FF\n");
}

TEST_F(CommandLine, AnswersEachLineBeforeReadingTheNext) {
  // The page colour is set so that the corner, which the cube does not cover, has an answer unlike
  // the cube's.
  Program player({PlayerPath(), scene, "--script", "-", "--page", "00FF80"});
  player.Write("@pixel 400 300\n");
  EXPECT_EQ(player.ReadLine(), "= FF0000");
  player.Write("@pixel 0 0\n");
  EXPECT_EQ(player.ReadLine(), "= 00FF80");
  // The literal sends `a\b`, and the answer below holds `a\\b`: the player doubles a backslash
  // when it prints a value. The 600 letters check that a long value comes back whole on one line.
  player.Write("SetProperty(KLRInstance.box,note,a\\b" + std::string(600, 'c') +
               ",klr_str)\nGetProperty(KLRInstance.box,note)\n");
  EXPECT_EQ(player.ReadLine(), "= 0");
  EXPECT_EQ(player.ReadLine(), "= a\\\\b" + std::string(600, 'c'));
  EXPECT_EQ(player.Wait().status, 0);
}

TEST_F(CommandLine, AReaderThatLeavesEndsTheScriptWithStatusOne) {
  // `head` leaves after one line while `yes` keeps the script going, so the player is left writing
  // to a closed pipe. `PIPESTATUS[1]` is the status of the player, the second command of the
  // pipeline.
  const char* pipeline = R"(yes '@pixel 0 0' | "$0" --script - | head -n 1; exit ${PIPESTATUS[1]})";
  // A shell cannot restore a signal that was ignored when it started, so `env` restores SIGPIPE
  // first, whatever the test runner does with it. A player killed by the signal would then show as
  // 128 + 13 = 141, not 1.
  const ProgramResult result = Program({"env", "--default-signal=PIPE", "bash", "-c", pipeline, PlayerPath()}).Wait();
  EXPECT_EQ(result.status, 1);
}

TEST_F(CommandLine, LoadErrorsNameTheFileAndTheLine) {
  // One byte past 64 MiB: 67,108,865.
  constexpr size_t kTooLong = (size_t{64} << 20) + 1;
  // The 8 for `element.klx` depends on how many lines `RedCubeScene` puts before the element it is
  // given, so a change to that scene can move it.
  const struct {
    std::string path;
    const char* detail;
  } cases[] = {
      {folder.Path("missing.klx"), "no such file"},
      {folder.Write("syntax.klx", "<KLRScene>\n<a>\n</KLRScene>"), "at line 3"},
      {folder.Write("element.klx", RedCubeScene("<KLRInclude/>")), "at line: 8"},
      {folder.Write("damaged.klz", "\x1F\x8B nonsense"), "cannot be loaded"},
      {folder.Write("notes.txt", "text"), "not a scene description"},
      {WriteSparse("long.klx", "<KLRScene>" + std::string(1 << 17, ' '), kTooLong),
       "long.klx: scene description larger than 64 MiB \n"},
      // Bytes that are no XML are found before the size, or the rest of the file, is looked at.
      {WriteSparse("picture.klx", "\xFF\xD8\xFF", kTooLong), "not well-formed (invalid token) at line 1"},
      {WriteCompressed("long.klz", "<KLRScene>" + std::string(kTooLong, ' ') + "</KLRScene>"),
       "long.klz: scene description larger than 64 MiB when unpacked \n"},
  };
  for (const auto& c : cases) {
    const ProgramResult result = RunPlayer({c.path, "--output", folder.Path("a.png")});
    EXPECT_EQ(result.status, 1) << c.path;
    // A failed load is told twice: as an answer line for whoever reads the output, and as an error
    // that names the file.
    EXPECT_THAT(result.output, StartsWith("! XMLErrors "));
    EXPECT_THAT(result.errors, HasSubstr(c.path));
    EXPECT_THAT(result.errors, HasSubstr(c.detail));
  }
}

TEST_F(CommandLine, AFileThatTheSceneNamesAndThatCannotBeReadIsAnError) {
  folder.Write("sky.jpg", MakeJpeg(4, 4, [](int32_t, int32_t) { return 0x404040u; }));
  folder.Write("chime.wav", MakeWav(100));
  folder.Write("notes.jpg", "notes");
  folder.Write("notes.wav", "notes");
  // Hides the fixture's scene; this file is written anew for each case under the same path.
  const std::string scene = folder.Path("named.klx");
  // Paths in the elements are relative, while the errors name them in full, within the folder of
  // the scene. An empty error stands for a run that must succeed.
  const struct {
    const char* element;
    std::string error;
  } cases[] = {
      {R"(<KLRTextureMap Path="sky.jpg"/><KLRTimeElem Type="Sound" Path="chime.wav"/>)", ""},
      {R"(<KLRTextureMap Path="gone.jpg"/>)", scene + ": " + folder.Path("gone.jpg") + ": no such file"},
      {R"(<KLRTimeElem Type="KLRStream" Path="gone.gltf"/>)",
       scene + ": " + folder.Path("gone.gltf") + ": no such file"},
      {R"(<KLRTimeElem Type="Sound" Path="gone.wav"/>)", scene + ": " + folder.Path("gone.wav") + ": no such file"},
      {R"(<KLRTextureMap Path="notes.jpg"/>)", folder.Path("notes.jpg") + ": Not a JPEG file"},
      {R"(<KLRTimeElem Type="Sound" Path="notes.wav"/>)", folder.Path("notes.wav") + ": cannot be played"},
  };
  for (const auto& [element, error] : cases) {
    folder.Write("named.klx", RedCubeScene(element));
    // Whether it is the scene that the player was given, or one that the script loads later.
    for (const ProgramResult& result : {RunPlayer({scene, "--output", folder.Path("a.png")}),
                                        RunPlayer({"--script", "-"}, "LoadKLX(" + scene + ")\n@settle\n")}) {
      EXPECT_EQ(result.status, error.empty() ? 0 : 1) << element;
      EXPECT_THAT(result.output, ::testing::Not(HasSubstr("XMLErrors"))) << element;
      // Naming the matcher's type gives both branches of the conditional a common one, which
      // `IsEmpty()` and `HasSubstr()` lack by themselves.
      EXPECT_THAT(result.errors, error.empty() ? Matcher<std::string>(IsEmpty()) : HasSubstr(error)) << element;
    }
  }
}

TEST_F(CommandLine, FindsCompressedScenesHoweverTheyAreNamed) {
  const std::string text = RedCubeScene();
  gzFile file = gzopen(folder.Write("Parts/A Cube.klz", "").c_str(), "wb");
  gzwrite(file, text.data(), text.size());
  // Closing writes out what zlib still holds; before that the file is not a complete gzip file.
  gzclose(file);

  // The scene played first lies in a folder with `?` and `#` in its name, and the relative names
  // below are resolved from there.
  folder.Write("why? #2/empty.klx", "<KLRScene/>");
  // The first name differs from the file in its slashes and its capitals, the second has an
  // escaped blank and a query, and the third is a plain path.
  for (const std::string& url : {std::string("..\\parts\\a cube.klz"), std::string("../Parts/A%20Cube.klz?v=2"),
                                 folder.Path("Parts/A Cube.klz")}) {
    const std::string script = "LoadKLX(" + url + ")\n@settle\n@pixel 400 300\n";
    // `LoadKLX` answers 0 and `@settle` prints nothing, so the red pixel is the second line. It
    // can only come from the cube, as the first scene is empty.
    EXPECT_EQ(RunPlayer({folder.Path("why? #2/./empty.klx"), "--script", "-"}, script).output, "= 0\n= FF0000\n")
        << url;
  }
}

}  // namespace
}  // namespace dioramix::testing
