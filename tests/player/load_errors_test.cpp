// A description that passes a limit gives its error line and status 1, however it reaches the player. The limits are
// those of docs/klx/limits.md.

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>

#include "support/program.h"

namespace dioramix::testing {
namespace {

constexpr int32_t kMaxLoadsPerFrame = 1024;
constexpr int32_t kMaxLoadsWaiting = 1024;

std::string Repeat(std::string_view text, size_t count) {
  std::string repeated;
  repeated.reserve(text.size() * count);
  for (size_t i = 0; i < count; ++i) repeated += text;
  return repeated;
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
  ScratchFolder folder;
};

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

}  // namespace
}  // namespace dioramix::testing
