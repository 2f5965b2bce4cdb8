#include "player/options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <filesystem>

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

Exit status: 0; 1 if a scene could not be loaded or had errors, a file that it names could not be read, or an output
could not be written; 2 for a wrong option, a --script file that cannot be read, or a wrong @ line.)";

template <class T>
bool ReadWhole(std::string_view text, T& value, int base = 10) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return error == std::errc() && end == text.data() + text.size();
}

void ReadSize(std::string_view text, PlayerSettings& settings) {
  const size_t cross = text.find('x');
  const auto readSide = [](std::string_view digits, int32_t& side) {
    return ReadWhole(digits, side) && side >= 1 && side <= kMaxSide;
  };
  if (cross == text.npos || !readSide(text.substr(0, cross), settings.width) ||
      !readSide(text.substr(cross + 1), settings.height)) {
    throw CLI::ValidationError("--size", "expected WxH, each from 1 to " + std::to_string(kMaxSide));
  }
}

uint32_t ReadColor(std::string_view text) {
  uint32_t color = 0;
  if (text.size() != 6 || !ReadWhole(text, color, 16)) throw CLI::ValidationError("--page", "expected RRGGBB");
  return color;
}

uint32_t ReadThreads(std::string_view text) {
  uint32_t threads = 0;
  if (!ReadWhole(text, threads) || threads < 1) throw CLI::ValidationError("--threads", "expected a count, 1 or more");
  return threads;
}

std::string UrlOf(const std::string& pathOrUrl) {
  if (IsNetworkUrl(pathOrUrl) || StartsWithIgnoreCase(pathOrUrl, "file://")) return pathOrUrl;

  // A scene's "../" takes a name off the URL, so no "." or ".." may be among them.
  std::error_code error;
  const std::filesystem::path path = std::filesystem::absolute(pathOrUrl, error);
  const std::filesystem::path folder = std::filesystem::weakly_canonical(path.parent_path(), error);
  return FilePath((error ? path : folder / path.filename()).native()).ToUrl().Str();
}

std::string RefuseEmpty(const std::string& name) { return name.empty() ? "expected a name" : ""; }

std::string RefuseOtherThanPng(const std::string& name) {
  return NamesPngFile(name) ? "" : "expected a name that ends in .png, not \"" + name + '"';
}

void Complete(Options& options) {
  if (options.scene.empty() && options.script.empty()) throw CLI::RequiredError("SCENE or --script");
  if (!std::isfinite(options.seconds) || options.seconds < 0)
    throw CLI::ValidationError("--time", "expected seconds, 0 or more");
  options.window |= options.output.empty() && options.script.empty();

  PageSettings& page = options.player.page;
  if (options.scene.empty()) {
    page.documentUrl = UrlOf("page.html");  // Relative URLs then resolve against the working folder.
  } else {
    page.documentUrl = page.sourceUrl = UrlOf(options.scene);
    options.player.title = std::string(FindFileName(options.scene)) + " - Dioramix";
  }
}

}  // namespace

std::variant<Options, ExitStatus> ParseOptions(int argc, const char* const* argv) {
  Options options;
  PlayerSettings& player = options.player;

  CLI::App app("Shows a KLX scene in a window, renders it to a picture, or drives it with a script.", "dioramix");
  app.footer(kFooter);
  app.add_option("SCENE", options.scene, "A path or an http(s) URL: .klx, .xml or .klz")
      ->type_name("")
      ->check(RefuseEmpty);
  app.add_option(
         "--output", options.output,
         "Load, play, settle and write a PNG picture; needs no display; the name ends in .png, in either letter case")
      ->type_name("FILE.png")
      ->check(RefuseOtherThanPng);
  app.add_option("--time", options.seconds, "How long to play first (default 0)")->type_name("SECONDS");
  app.add_option("--script", options.script, "Act as the host page; needs no display; - is standard input")
      ->type_name("FILE")
      ->check(RefuseEmpty);
  app.add_option_function<std::string>(
         "--size", [&](const std::string& text) { ReadSize(text, player); }, "The view, in pixels (default 800x600)")
      ->type_name("WxH");
  app.add_option_function<std::string>(
         "--threads", [&](const std::string& text) { player.drawingThreads = ReadThreads(text); },
         "At most N threads draw, the calling thread among them; 1 draws everything on it (default: as many as the "
         "processors allow, up to 8)")
      ->type_name("N");
  app.add_flag("--window", options.window, "Run the script in a real window, on the real clock");
  app.add_option("--user-agent", player.page.userAgent, "The browser that the scene's conditions see")
      ->type_name("TEXT");
  app.add_option_function<std::string>(
         "--page", [&](const std::string& text) { player.pageColor = ReadColor(text); },
         "Draw the scene over a page of this colour, as the floating display and edge effects need")
      ->type_name("RRGGBB");
  try {
    app.parse(argc, argv);
    Complete(options);
    return options;
  } catch (const CLI::ParseError& error) {
    return app.exit(error) == 0 ? ExitStatus::Success : ExitStatus::Usage;
  }
}

}  // namespace dioramix
