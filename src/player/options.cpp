/*
 * Turns the command line into checked options, or tells the transcript what was refused and yields
 * a usage status. The parser library splits the words and hands each value to a small reader,
 * which throws a refusal if the text does not fit. Errors of the library itself are reworded into
 * the same form, and stray words are gathered so that each gets its own line. Completion comes
 * last, because the window, the document URL and the title depend on which options were given
 * together.
 */
#include "player/options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/url.h"

namespace dioramix {
namespace {

constexpr int32_t kMaxSide = 16384;

constexpr const char* kFooter = R"(Script lines (blank lines and lines that begin with # are skipped):
  COMMAND                          a string command, such as GetProperty(KLRInstance.box,loc_); prints "= RESULT"
  @wait SECONDS                    play for that long, in ticks of 1/50 s
  @settle                          finish downloads, streams and refinement, with the clock held
  @mouse move X Y                  pointer input, in view pixels
  @mouse down|up X Y left|right
  @wheel X Y DELTA                 120 is one notch
  @key down|up CODE                a virtual-key code
  @pixel X Y                       prints "= RRGGBB"
  @snapshot FILE.png               writes the frame; FILE ends in .png (any letter case), and takes quotes as a shell does

Messages from the scene are printed as "! NAME TEXT". Without a window the clock is virtual, so the same script always
gives the same text and the same pixels.

--check prints one line for each finding on standard output, "FILE:LINE:COLUMN: what was written: what the loader
did instead", and ends with 0 when there is none, 1 when there is one.

Exit status: 0; 1 if a scene could not be loaded or had errors, a file that it names could not be read, or an output
could not be written; 2 for a wrong option, a --script file that cannot be read, or a wrong @ line.)";

/// A word of the command line that is refused, and why.
struct Refusal {
  std::string subject;
  std::string reason;
};

/// The subject of a refusal: the option and the value that it was given.
std::string Given(std::string_view option, std::string_view value) {
  return std::string(option) + ' ' + (value.empty() ? "\"\"" : std::string(value));
}

// The number must fill the whole text, as from_chars is content with a leading part: "12x" would
// otherwise pass for 12. Empty text and numbers too large for T fail through the error code, and
// an unsigned T takes no minus sign.
template <class T>
bool ReadWhole(std::string_view text, T& value, int base = 10) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return error == std::errc() && end == text.data() + text.size();
}

// Chosen over the template for a double, which has no base. It accepts "inf" and "nan", so callers
// must rule those out.
bool ReadWhole(std::string_view text, double& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

void ReadSize(std::string_view text, PlayerSettings& settings) {
  // "800x600" splits at index 3 into "800" and "600". In "800x600x2" the second part is "600x2",
  // which is not a whole number and is refused.
  const size_t cross = text.find('x');
  const auto readSide = [](std::string_view digits, int32_t& side) {
    return ReadWhole(digits, side) && side >= 1 && side <= kMaxSide;
  };
  if (cross == text.npos || !readSide(text.substr(0, cross), settings.width) ||
      !readSide(text.substr(cross + 1), settings.height)) {
    throw Refusal{Given("--size", text), "expected WxH, each from 1 to " + std::to_string(kMaxSide)};
  }
}

uint32_t ReadColor(std::string_view text) {
  uint32_t color = 0;
  // "FF8000" gives 0xFF8000. The length test refuses short forms such as "FFF", and "0xFF00",
  // though six characters long, fails because from_chars takes no prefix and stops at the x.
  if (text.size() != 6 || !ReadWhole(text, color, 16)) throw Refusal{Given("--page", text), "expected RRGGBB"};
  return color;
}

uint32_t ReadThreads(std::string_view text) {
  uint32_t threads = 0;
  if (!ReadWhole(text, threads) || threads < 1) throw Refusal{Given("--threads", text), "expected a count, 1 or more"};
  return threads;
}

double ReadSeconds(std::string_view text) {
  double seconds = 0;
  // Infinity and NaN parse as numbers, and NaN would also slip past the comparison with 0.
  if (!ReadWhole(text, seconds) || !std::isfinite(seconds) || seconds < 0)
    throw Refusal{Given("--time", text), "expected seconds, 0 or more"};
  return seconds;
}

std::string ReadScene(const std::string& name) {
  if (name.empty()) throw Refusal{Given("SCENE", name), "expected a path or an http(s) URL"};
  return name;
}

std::string ReadScript(const std::string& name) {
  if (name.empty()) throw Refusal{Given("--script", name), "expected a file, or - for standard input"};
  return name;
}

std::string ReadOutput(const std::string& name) {
  if (!NamesPngFile(name)) throw Refusal{Given("--output", name), "expected a name that ends in .png"};
  return name;
}

}  // namespace

std::string UrlOf(const std::string& pathOrUrl) {
  if (IsNetworkUrl(pathOrUrl) || StartsWithIgnoreCase(pathOrUrl, "file://")) return pathOrUrl;

  // A scene's "../" takes a name off the URL, so no "." or ".." may be among them.
  std::error_code error;
  const std::filesystem::path path = std::filesystem::absolute(pathOrUrl, error);
  // Only the folder is resolved, so a scene that is itself a symbolic link keeps its own name and
  // place. The weak form allows folders that do not exist. If resolving fails, the plain absolute
  // path is used.
  const std::filesystem::path folder = std::filesystem::weakly_canonical(path.parent_path(), error);
  return FilePath((error ? path : folder / path.filename()).native()).ToUrl().Str();
}

namespace {

/// A check plays nothing, so the options that play are refused beside it.
void CompleteCheck(Options& options) {
  const struct {
    bool given;
    const char* option;
  } playing[] = {{!options.scene.empty(), "SCENE"},
                 {!options.output.empty(), "--output"},
                 {!options.script.empty(), "--script"},
                 {options.window, "--window"},
                 {options.seconds > 0, "--time"}};
  // The first match in table order is the one that is named. "--time 0" passes, being the same as
  // the default.
  for (const auto& [given, option] : playing) {
    if (given) throw Refusal{option, "cannot be given with --check, which plays nothing"};
  }
  for (const std::string& file : options.check) {
    if (file.empty()) throw Refusal{Given("--check", file), "expected a path or an http(s) URL"};
  }
}

void Complete(Options& options) {
  // This must come first: with --check there is normally no scene, which the next test would
  // refuse.
  if (!options.check.empty()) return CompleteCheck(options);
  if (options.scene.empty() && options.script.empty())
    throw Refusal{"no scene", "expected SCENE, --script FILE or both"};
  // A scene alone opens a window; with --output or --script it does not, unless --window was
  // given, which the |= keeps.
  options.window |= options.output.empty() && options.script.empty();

  PageSettings& page = options.player.page;
  if (options.scene.empty()) {
    page.documentUrl = UrlOf("page.html");  // Relative URLs then resolve against the working folder.
  } else {
    page.documentUrl = page.sourceUrl = UrlOf(options.scene);
    options.player.title = std::string(FindFileName(options.scene)) + " - Dioramix";
  }
}

/// The words that no option took, in the order given: options that do not exist, and scenes after the first.
std::vector<Refusal> RefuseStrays(const std::vector<std::string>& strays) {
  std::vector<Refusal> refusals;
  bool optionsEnded = false;
  for (const std::string& word : strays) {
    // The first "--" is dropped, and the words after it count as scenes even if they begin with a
    // dash; a second "--" is such a word. A lone "-" is never taken for an option. So "--foo --
    // -x" gives two refusals: no such option for "--foo", a second SCENE for "-x".
    if (word == "--" && !optionsEnded) {
      optionsEnded = true;
    } else if (!optionsEnded && word.size() > 1 && word.front() == '-') {
      refusals.push_back({word, "no such option; dioramix --help lists them"});
    } else {
      refusals.push_back({word, "a second SCENE, where one at most is played"});
    }
  }
  return refusals;
}

/// Whether the parser's text is about the option: it begins with the option's name, with or without its dashes.
bool IsAbout(std::string_view text, std::string_view name) {
  // For "--time" the forms are "--time" and "time". The character after the form must be a colon
  // or a space, so a text about "--timer" does not match, nor does one that ends right after the
  // name.
  for (const std::string_view form : {name, name.substr(name.find_first_not_of('-'))}) {
    if (text.starts_with(form) && text.substr(form.size(), 1).find_first_of(": ") == 0) return true;
  }
  return false;
}

/// What the command line parser itself refuses: an option given twice, a value missing or one that a flag cannot take.
Refusal RefusalOf(const CLI::App& app, const CLI::ParseError& error) {
  const std::string_view text = error.what();
  for (const CLI::Option* option : app.get_options()) {
    const std::string& name = option->get_name();
    if (!IsAbout(text, name)) continue;
    // The order matters: a repeated option is reported as such before its value is considered. A
    // maximum of 0 expected values marks a flag, and what remains is taken for a missing value.
    if (option->count() > 1) return {name, "given more than once"};
    if (option->get_expected_max() == 0) return {name, "takes no value"};
    return {name, "expected " + option->get_type_name() + " after it"};
  }
  // No option matched, so the parser's own words are passed on.
  return {"command line", std::string(text)};
}

}  // namespace

std::variant<Options, ExitStatus> ParseOptions(int argc, const char* const* argv, Transcript& transcript) {
  Options options;
  PlayerSettings& player = options.player;

  CLI::App app("Shows a KLX scene in a window, renders it to a picture, or drives it with a script.", "dioramix");
  app.footer(kFooter);
  app.allow_extras();  // Refused below, each on its own line.
  const struct {
    const char* name;
    const char* value;
    const char* description;
    // Runs inside app.parse, so a Refusal thrown here leaves the parse at once and is caught
    // below; later values are then not looked at.
    std::function<void(const std::string&)> read;
  } valued[] = {
      {"SCENE", "", "A path or an http(s) URL: .klx, .xml or .klz",
       [&](const std::string& name) { options.scene = ReadScene(name); }},
      {"--output", "FILE.png",
       "Load, play, settle and write a PNG picture; needs no display; the name ends in .png, in either letter case",
       [&](const std::string& name) { options.output = ReadOutput(name); }},
      {"--time", "SECONDS", "How long to play first (default 0)",
       [&](const std::string& seconds) { options.seconds = ReadSeconds(seconds); }},
      {"--script", "FILE", "Act as the host page; needs no display; - is standard input",
       [&](const std::string& name) { options.script = ReadScript(name); }},
      {"--size", "WxH", "The view, in pixels (default 800x600)",
       [&](const std::string& size) { ReadSize(size, player); }},
      {"--threads", "N",
       "At most N threads draw, the calling thread among them; 1 draws everything on it (default: as many as the "
       "processors allow, up to 8)",
       [&](const std::string& count) { player.drawingThreads = ReadThreads(count); }},
      {"--user-agent", "TEXT", "The browser that the scene's conditions see",
       [&](const std::string& text) { player.page.userAgent = text; }},
      {"--page", "RRGGBB", "Draw the scene over a page of this colour, as the floating display and edge effects need",
       [&](const std::string& color) { player.pageColor = ReadColor(color); }},
  };
  // The type name serves twice: in the help, and in RefusalOf, which builds "expected SECONDS
  // after it" from it.
  for (const auto& [name, value, description, read] : valued)
    app.add_option_function<std::string>(name, read, description)->type_name(value);
  // Without the override ban, "--window=false" would be accepted.
  app.add_flag("--window", options.window, "Run the script in a real window, on the real clock")
      ->disable_flag_override();
  // Takes one or more files, so a path that follows them is read as another file to check, not as
  // SCENE.
  app.add_option("--check", options.check,
                 "Load each file as the player would, with all that it loads at start, play nothing, and print "
                 "FILE:LINE:COLUMN: for each thing that the loader does not take as written; see docs/klx/silent.md")
      ->type_name("FILE")
      ->expected(1, -1);

  std::vector<Refusal> refusals;
  try {
    app.parse(argc, argv);
    refusals = RefuseStrays(app.remaining());
    // Skipped when there are strays, so that a misspelt option is not joined by a complaint that
    // follows from it.
    if (refusals.empty()) Complete(options);
  } catch (const CLI::CallForHelp& help) {
    // CallForHelp derives from ParseError, so its handler has to stand before the general one, or
    // help would be reported as a refusal. The exit call prints the help text.
    return app.exit(help) == 0 ? ExitStatus::Success : ExitStatus::Usage;
  } catch (const CLI::ParseError& error) {
    refusals.push_back(RefusalOf(app, error));
  } catch (const Refusal& refusal) {
    refusals.push_back(refusal);
  }
  if (refusals.empty()) return options;
  for (const auto& [subject, reason] : refusals) transcript.Problem(subject, reason);
  return ExitStatus::Usage;
}

}  // namespace dioramix
