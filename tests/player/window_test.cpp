#include <gmock/gmock.h>

#include <chrono>
#include <thread>

#include "close_request.h"
#include "sample_scene.h"
#include "support/program.h"

namespace dioramix::testing {
namespace {

/// Answers the first line that xdotool prints on the display.
std::string Xdotool(const std::string& display, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"DISPLAY=" + display, "timeout", "20", "xdotool"});
  Program tool(arguments);
  const std::string line = tool.ReadLine();
  EXPECT_EQ(tool.Wait().status, 0);
  return line;
}

/// The player in a real window of a virtual X server, with a pointer that another program moves.
class RealWindow : public ::testing::Test {
 protected:
  explicit RealWindow(std::string option = "--time=0") : option_(std::move(option)) {}

  void SetUp() override {
    ASSERT_EQ(Ask("@pixel 200 150"), "= FF0000");
    window_ = Xdotool({"search", "--sync", "--name", "Dioramix"});
    ASSERT_NE(window_, "");
  }

  std::string Xdotool(std::vector<std::string> arguments) { return testing::Xdotool(display_, std::move(arguments)); }

  void MovePointer(int x, int y) { Xdotool({"mousemove", "--window", window_, std::to_string(x), std::to_string(y)}); }

  /// Lets the window run for a moment, and answers the first line that the player then prints for `line`.
  std::string Ask(const std::string& line) {
    player_.Write("@wait 0.1\n" + line + "\n");
    return player_.ReadLine();
  }

  /// Events take their time to arrive, the more so on a busy machine.
  bool Eventually(const std::string& line, const ::testing::Matcher<std::string>& answer) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      if (answer.Matches(Ask(line))) return true;
    }
    return false;
  }

  std::string option_;
  ScratchFolder folder_;
  Program server_{{"Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"}};
  std::string display_ = ":" + server_.ReadLine();
  Program player_{{"DISPLAY=" + display_, PlayerPath(), folder_.Write("cube.klx", RedCubeScene()), "--window",
                   "--script", "-", "--size", "400x300", option_}};
  std::string window_;
};

TEST_F(RealWindow, AClickReachesTheSceneWhileTheNextLineIsAwaited) {
  MovePointer(200, 150);
  Xdotool({"click", "1"});
  EXPECT_THAT(player_.ReadLine(), ::testing::StartsWith("! script clicked("));
  EXPECT_EQ(player_.Wait().status, 0);
}

TEST_F(RealWindow, ADragOrbitsTheCamera) {
  const std::string rotation = "GetProperty(KLRCamera,rot_)";
  ASSERT_EQ(Ask(rotation), "= 0 0 0");
  MovePointer(20, 20);
  Xdotool({"mousedown", "1"});
  MovePointer(80, 20);
  Xdotool({"mouseup", "1"});
  EXPECT_TRUE(Eventually(rotation, ::testing::MatchesRegex("= -?0 -?[1-9][0-9.]* -?0")));
}

TEST_F(RealWindow, ResizingRedraws) {
  ASSERT_EQ(Ask("@pixel 399 290"), "= 0000FF");
  Xdotool({"windowsize", window_, "800", "600"});
  EXPECT_TRUE(Eventually("@pixel 399 290", "= FF0000"));
  EXPECT_EQ(Ask("@pixel 799 599"), "= 0000FF");
}

TEST_F(RealWindow, AStillSceneLeavesTheProcessorIdle) {
  player_.Write("@settle\n");
  ASSERT_EQ(Ask("@pixel 200 150"), "= FF0000");
  const double before = player_.GetProcessorSeconds();
  std::this_thread::sleep_for(std::chrono::seconds(2));
  // A loop that spun or refined for ever would take the better part of the two seconds.
  EXPECT_LT(player_.GetProcessorSeconds() - before, 0.2);
}

class RealWindowOnAPage : public RealWindow {
 protected:
  RealWindowOnAPage() : RealWindow("--page=00FF00") {}
};

TEST_F(RealWindowOnAPage, TheFloatingDisplayComesAloneAndGivesKeysAndButtonsBack) {
  ASSERT_EQ(Ask("SetProperty(KLRBaseComponent,smod,1)"), "= 0");
  const std::string display = Xdotool({"search", "--sync", "--name", "Skyframe Display"});
  EXPECT_EQ(Program({"DISPLAY=" + display_, "xdotool", "search", "--name", "Skyframe"}).Wait().output, display + "\n");

  // The press closes it, so that the release comes too late for its window.
  Xdotool({"mousemove", "5", "5", "keydown", "ctrl+alt+shift", "mousedown", "3"});
  EXPECT_TRUE(Eventually("GetProperty(KLRBaseComponent,smod)", "= 0"));
  Xdotool({"mouseup", "3", "keyup", "ctrl+alt+shift"});
  Ask("Render");

  MovePointer(20, 20);
  Xdotool({"keydown", "ctrl+alt+shift", "click", "3", "keyup", "ctrl+alt+shift"});
  EXPECT_TRUE(Eventually("GetProperty(KLRBaseComponent,smod)", "= 1"));
}

/// The player as a user starts it, on a scene that is still or on one that never rests: in a window of its own, whose
/// end is the player's.
class WindowOfItsOwn : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    window_ = Xdotool(display_, {"search", "--sync", "--name", "Dioramix"});
    ASSERT_NE(window_, "");
  }

  /// `timeout` ends a player that would stay without its window.
  void ExpectCleanEnd() {
    const ProgramResult result = player_.Wait();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.errors, "");
  }

  ScratchFolder folder_;
  Program server_{{"Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"}};
  std::string display_ = ":" + server_.ReadLine();
  Program player_{{"DISPLAY=" + display_, "timeout", "120", PlayerPath(),
                   GetParam() == "still" ? folder_.Write("cube.klx", RedCubeScene()) : "examples/keyframes.klx",
                   "--size", "200x150"}};
  std::string window_;
};

INSTANTIATE_TEST_SUITE_P(StillOrMoving, WindowOfItsOwn, ::testing::Values("still", "moving"));

TEST_P(WindowOfItsOwn, EndsCleanOnceItsWindowIsClosed) {
  RequestClose(display_, window_);
  ExpectCleanEnd();
}

// A still scene hears of it only from the window system; one that draws hears first that its drawing went amiss.
TEST_P(WindowOfItsOwn, EndsAsAfterACloseOnceItsWindowIsDestroyedByAnotherProgram) {
  Xdotool(display_, {"windowclose", window_});
  ExpectCleanEnd();
}

}  // namespace
}  // namespace dioramix::testing
