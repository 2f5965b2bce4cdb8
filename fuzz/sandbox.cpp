#include "sandbox.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "foundation/numeric.h"
#include "foundation/rect.h"
#include "foundation/text_scan.h"
#include "host/exports.h"
#include "imaging/pixel_math.h"
#include "outside/rasterizer/row_strips.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "player/script_runner.h"

namespace dioramix::fuzz {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kViewWidth = 32;
/// Every draw is drawn in this many bands, even where only one processor may be used, so that hostile scenes meet them.
constexpr int32_t kDrawingBands = 2;
static_assert(std::has_single_bit(unsigned{kDrawingBands}), "bands come in powers of two");
/// The caller, which culls, and a worker for each band, which fills it.
constexpr uint32_t kDrawingThreads = kDrawingBands + 1;
/// Each band takes a strip of rows, the last a quarter of one: tall enough for draws to cross from band to band, and
/// small enough to keep runs short.
constexpr int32_t kViewHeight = raster::RowStrips::kHeight * (kDrawingBands - 1) + raster::RowStrips::kHeight / 4;
constexpr int32_t kSettleTicks = 6;
constexpr int32_t kMaxScriptLines = 100;

[[noreturn]] void Fail(std::string_view reason) {
  std::cerr << "ERROR: " << reason << '\n';
  std::abort();
}

class Folder {
 public:
  Folder() {
    std::string pattern = fs::temp_directory_path() / "dioramix-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) Fail("cannot make a temporary folder");
    path_ = pattern;
    fs::copy(DIORAMIX_SOURCE_FOLDER "/fuzz/assets", path_);
  }
  ~Folder() { fs::remove_all(path_); }

  fs::path PathOf(std::string_view name) const { return path_ / name; }
  std::string UrlOf(std::string_view name) const { return FilePath(PathOf(name).native()).ToUrl().Str(); }

  bool Holds(std::string_view url) const {
    // The fetcher also tries a name decoded, and cut short.
    if (url.find_first_of("%?#") != url.npos) return false;
    FilePath file;
    return url.starts_with("file:") && file.SetFromUrl(url) &&
           fs::path(file.Str()).lexically_normal().parent_path() == path_;
  }

 private:
  fs::path path_;
};

const Folder& GetFolder() {
  static const Folder folder;
  return folder;
}

PlayerSettings MakeSettings(std::string_view sceneName) {
  return {.width = kViewWidth,
          .height = kViewHeight,
          .pageColor = 0x808080,
          .page = {.documentUrl = GetFolder().UrlOf("page.html"),
                   .sourceUrl = GetFolder().UrlOf(sceneName),
                   .allowsUrl = [](std::string_view url) { return GetFolder().Holds(url); }},
          .drawingThreads = kDrawingThreads,
          .everyDrawInBands = true};
}

void RunLine(Player& player, std::string_view line) {
  constexpr std::string_view kWait = "@wait ";
  if (line.starts_with(kWait)) {
    float seconds = 0;
    ParseFloat(line.substr(kWait.size()), seconds);
    AdvanceVirtualClock(std::max(Truncate(seconds * 1000), 0));
    player.Tick();
  } else if (line.starts_with("@settle")) {
    for (int32_t i = 0; i < kSettleTicks; ++i) player.Tick();
  } else if (!line.starts_with("@snapshot")) {
    std::ostream nowhere(nullptr);
    Transcript transcript(nowhere, nowhere);
    ScriptRunner(player, transcript).RunLine(line);
  }
}

ComPtr<ClassCatalog> MakeClasses() {
  ComPtr<ClassCatalog> classes = MakeObject<ClassCatalog>();
  KLRRegisterComponent(classes.Get());
  return classes;
}

int64_t CountThreads() { return std::distance(fs::directory_iterator("/proc/self/task"), {}); }

/// Fails unless the player draws in `kDrawingBands` bands, and a wall that covers the view fills every row that each
/// of them takes.
void CheckThatEveryBandDraws() {
  constexpr std::string_view kWall = R"(<KLRScene Version="308">
  <KLRSceneParms BackColor="0 0 1" DoShadow="0"/>
  <KLRInstance Name="wall">
    <KLRGeometry Type="KLRCube"/><Transform><Position x="0" y="-50" z="0"/><Scale x="100" y="100" z="1"/></Transform>
    <KLRMaterial Name="paint" RenderMode="Flat"><KLRColor r="1" g="0" b="0"/></KLRMaterial>
  </KLRInstance>
</KLRScene>)";
  constexpr uint32_t kRed = 0xFF0000;
  PutFile("bands.klx", kWall);
  const ScopedVirtualClock clock;
  const int64_t threadsBefore = CountThreads();
  Player player(MakeClasses(), MakeSettings("bands.klx"));
  RunLine(player, "@settle");
  // Each band has a worker of its own, and the player starts no other thread: its threads are its bands. One worker
  // beside the caller is one band that holds every row.
  const int64_t bands = CountThreads() - threadsBefore;
  if (bands != kDrawingBands) {
    Fail("the player's drawing bands: " + std::to_string(bands) + ", not " + std::to_string(kDrawingBands));
  }
  const auto frame = player.GetFrame();
  if (!frame || frame->width != kViewWidth || frame->height != kViewHeight) Fail("the player draws no frame");
  const auto isRed = [&](int32_t y) { return (frame->data[y * kViewWidth + kViewWidth / 2] & kRgbMask) == kRed; };
  for (int32_t band = 0; band < kDrawingBands; ++band) {
    int32_t rows = 0;
    bool filled = true;
    const raster::RowStrips strips = {.first = band, .mask = kDrawingBands - 1};
    strips.ForEach(Rect::FromSize(kViewWidth, kViewHeight), [&](const Rect& strip) {
      for (int32_t y = strip.top; y < strip.bottom; ++y, ++rows) filled = filled && isRed(y);
    });
    if (rows == 0 || !filled) Fail("band " + std::to_string(band) + " does not fill its rows");
  }
}

void RunPlayer(std::string_view sceneName, std::string_view script) {
  const ScopedVirtualClock clock;
  Player player(MakeClasses(), MakeSettings(sceneName));
  RunLine(player, "@settle");
  for (int32_t count = 0; count < kMaxScriptLines && !script.empty(); ++count) {
    const std::string_view line = script.substr(0, script.find('\n'));
    RunLine(player, line);
    script.remove_prefix(std::min(line.size() + 1, script.size()));
  }
  player.Tick();
}

}  // namespace

void PutFile(std::string_view name, std::string_view contents) {
  if (!(std::ofstream(GetFolder().PathOf(name), std::ios::binary) << contents)) Fail("cannot write the input");
}

void Play(std::string_view sceneName, std::string_view script) {
  SetMessageBoxHandler([](std::string_view, std::string_view) {});
  [[maybe_unused]] static const bool bandsChecked = (CheckThatEveryBandDraws(), true);
  RunPlayer(sceneName, script);
  ResetInputState();
  if (!KLRCanUnloadNow()) Fail("objects outlived the scene");
}

}  // namespace dioramix::fuzz
