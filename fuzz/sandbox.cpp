#include "sandbox.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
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

/// Bit `i` for band `i`, as the rasterizer tells them.
constexpr uint32_t kEveryBand = (uint32_t{1} << kDrawingBands) - 1;
constexpr uint32_t kLastBand = uint32_t{1} << (kDrawingBands - 1);

/// "{0, 1}" for bands 0 and 1.
std::string NameBands(uint32_t bands) {
  std::string names;
  for (int32_t band = 0; band < std::numeric_limits<uint32_t>::digits; ++band) {
    if ((bands >> band & 1) != 0) names += (names.empty() ? "" : ", ") + std::to_string(band);
  }
  return "{" + names + "}";
}

/// A red wall, seen face on, whose top edge is `top` high: at 0 and above it covers the view, whose bottom edge is at
/// about -55.
std::string MakeWall(int32_t top) {
  return R"(<KLRScene Version="308">
  <KLRSceneParms BackColor="0 0 1" DoShadow="0"/>
  <KLRInstance Name="wall">
    <KLRGeometry Type="KLRCube"/>
    <Transform><Position x="0" y=")" +
         std::to_string(top - 50) + R"(" z="0"/><Scale x="100" y="100" z="1"/></Transform>
    <KLRMaterial Name="paint" RenderMode="Flat"><KLRColor r="1" g="0" b="0"/></KLRMaterial>
  </KLRInstance>
</KLRScene>)";
}

/// Plays a wall whose top edge is `top` high until it rests, and calls `check(isRed, filled)` while the player lives:
/// `isRed(y)` tells whether the middle of row `y` of its frame is red, and `filled` names the bands that filled rows of
/// it.
template <class Check>
void PlayWall(std::string_view name, int32_t top, Check check) {
  constexpr uint32_t kRed = 0xFF0000;
  PutFile(name, MakeWall(top));
  const ScopedVirtualClock clock;
  Player player(MakeClasses(), MakeSettings(name));
  RunLine(player, "@settle");
  const auto frame = player.GetFrame();
  if (!frame || frame->width != kViewWidth || frame->height != kViewHeight) Fail("the player draws no frame");
  const auto isRed = [&](int32_t y) { return (frame->data[y * kViewWidth + kViewWidth / 2] & kRgbMask) == kRed; };
  check(isRed, player.GetHost().TakeBandsThatFilled());
}

/// Fails unless the player draws in `kDrawingBands` bands, a wall that covers the view fills every row that each of
/// them takes, and each band filled rows of it; and unless a wall in the last band's rows alone is filled by that band
/// alone.
void CheckThatEveryBandDraws() {
  const int64_t threadsBefore = CountThreads();
  PlayWall("bands.klx", 0, [&](const auto& isRed, uint32_t filled) {
    // Each band has a worker of its own, and the player starts no other thread: its threads are its bands. One worker
    // beside the caller is one band that holds every row.
    const int64_t bands = CountThreads() - threadsBefore;
    if (bands != kDrawingBands) {
      Fail("the player's drawing bands: " + std::to_string(bands) + ", not " + std::to_string(kDrawingBands));
    }
    for (int32_t band = 0; band < kDrawingBands; ++band) {
      int32_t rows = 0;
      bool red = true;
      const raster::RowStrips strips = {.first = band, .mask = kDrawingBands - 1};
      strips.ForEach(Rect::FromSize(kViewWidth, kViewHeight), [&](const Rect& strip) {
        for (int32_t y = strip.top; y < strip.bottom; ++y, ++rows) red = red && isRed(y);
      });
      if (rows == 0 || !red) Fail("band " + std::to_string(band) + " does not fill its rows");
    }
    if (filled != kEveryBand) {
      Fail("the bands that filled a wall across the view: " + NameBands(filled) + ", not " + NameBands(kEveryBand));
    }
  });
  // Its top edge a few rows below the last band's first row.
  constexpr int32_t kLowWallTop = -54;
  constexpr int32_t kLastBandTop = raster::RowStrips::kHeight * (kDrawingBands - 1);
  PlayWall("band.klx", kLowWallTop, [&](const auto& isRed, uint32_t filled) {
    if (isRed(kLastBandTop - 1) || !isRed(kViewHeight - 1)) Fail("a wall in the last band's rows is not drawn there");
    if (filled != kLastBand) {
      Fail("the bands that filled a wall in the rows of band " + std::to_string(kDrawingBands - 1) +
           " alone: " + NameBands(filled) + ", not " + NameBands(kLastBand));
    }
  });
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
