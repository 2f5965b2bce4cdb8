/*
 * Opens the scene in a window of its own by setting smod on KLRBaseComponent, and checks where
 * that window lies, what it shows and how it closes. Each change goes through Set, which runs the
 * player until it settles and returns the log, where scene events appear as script lines.
 * Positions are compared in screen coordinates, since View() names the page's window or the
 * display's, whichever is current. The page must get its window, picture and rectangles back
 * afterwards.
 */
#include "host/scripted_host.h"
#include "platform/screen.h"

namespace dioramix::testing {
namespace {

// Logged when a display is refused, since the begin event is still followed by its end, and
// likewise when one opens and closes within a single run.
constexpr std::string_view kModalPair = "! script KLREventModalBegin()\n! script KLREventModalEnd()\n";

class FloatingDisplayTest : public LeakCheckedTest {
 protected:
  // The command itself only answers 0; the window opens or closes while the player settles, so the
  // events are found in the returned log.
  std::string Set(const std::string& parameter, const std::string& value) {
    EXPECT_EQ(player->Execute("SetProperty(KLRBaseComponent," + parameter + "," + value + ")"), "0");
    return player.Run("@settle");
  }

  bool IsOpen() { return player.Get("KLRBaseComponent", "smod") == "1"; }
  WindowHandle View() { return player->GetHost().GetPage().GetView(); }
  static Rect OnScreen(WindowHandle window) { return ClientToScreenRect(window, GetWindowArea(window)); }

  /// Where the red box is, on the screen.
  Rect FindBox() {
    const auto frame = player->GetFrame();
    std::optional<Rect> box;
    for (int32_t y = 0; y < frame->height; ++y) {
      for (int32_t x = 0; x < frame->width; ++x) {
        // The top byte of a pixel is ignored. Rectangles exclude their right and bottom edges, so
        // one pixel spans x to x + 1.
        if ((frame->data[y * frame->width + x] & 0xFFFFFF) != 0xFF0000) continue;
        box ? box->Union({x, y, x + 1, y + 1}) : void(box = {x, y, x + 1, y + 1});
      }
    }
    // With no red pixel the rectangle stays empty, which the tests use to see that the box is
    // hidden.
    return ClientToScreenRect(View(), box.value_or(Rect{}));
  }

  TestPlayer player{"<KLRSceneParms DoShadow='0' AccumMax='1'/>" + kRedBox + Echo("KLREventModalBegin") +
                        Echo("KLREventModalEnd") + Echo("MouseLeftUp") + Echo("MouseRightUp") + Echo("KeyDown"),
                    {.width = 200, .height = 150, .pageColor = 0x336699}};
  // Taken before any display opens, so it stays the page's own window. It has to follow player,
  // which View() reads during construction.
  const WindowHandle page = View();
};

TEST_F(FloatingDisplayTest, OpensOverTheWorkAreaAndReturnsToThePage) {
  const Rect box = FindBox();
  const std::string rectangles = player.Get("KLRScene", "clrt") + player.Get("KLRScene", "bnrt");

  EXPECT_EQ(Set("smod", "1"), "! script KLREventModalBegin()\n");
  // Setting the value it already has neither reopens the window nor raises an event.
  EXPECT_EQ(Set("smod", "1"), "");
  EXPECT_EQ(GetWindowState(View())->title, "Skyframe Display");
  EXPECT_EQ(GetForegroundWindow(), View());
  EXPECT_EQ(OnScreen(View()), GetWorkArea());
  EXPECT_GT(FindBox().Width(), 4 * box.Width());
  // The corner shows the page's color, so the page also serves as background in the display.
  EXPECT_EQ(player.Run("@pixel 2 2"), "= 336699\n");

  // Neither the scene's old picture on the page nor its last one in the display may pass for the page.
  WindowInvalidate(View());
  player.Run("@settle\nSetVisible(box,false)\n@settle");
  EXPECT_TRUE(FindBox().IsEmpty());
  player.Run("SetVisible(box,true)");

  EXPECT_EQ(Set("smod", "0"), "! script KLREventModalEnd()\n");
  EXPECT_THAT(GetAllWindows(), ::testing::ElementsAre(page));
  EXPECT_EQ(FindBox(), box);
  EXPECT_EQ(player.Get("KLRScene", "clrt") + player.Get("KLRScene", "bnrt"), rectangles);
  player.Run("SetVisible(box,false)\n@settle");
  EXPECT_TRUE(FindBox().IsEmpty());
}

TEST_F(FloatingDisplayTest, TakesItsPlaceAndCameraFromTheParameters) {
  const Rect box = FindBox();
  Set("coor", "0");
  Set("cort", "-30 -20 10 40");
  Set("prcm", "1");
  Set("smod", "1");
  // The four offsets move the left, top, right and bottom edges separately: the display starts 30
  // further left and ends 10 further right than the page.
  EXPECT_EQ(OnScreen(View()), OnScreen(page).Moved(-30, -20, 10, 40));
  // With prcm set, the box keeps its place and size on the screen although the window around it is
  // larger.
  EXPECT_EQ(FindBox(), box);
  // These are the offsets with their signs reversed, which is the page's place as seen from the
  // display.
  EXPECT_EQ(player.Get("KLRScene", "bnrt"), "30 20 -10 -40");

  Set("coor", "77");
  // An unknown coor falls back to the work area. Setting smod to 2 closes the open display before
  // opening it again, hence the end event comes first.
  EXPECT_EQ(Set("smod", "2"), "! script KLREventModalEnd()\n! script KLREventModalBegin()\n");
  EXPECT_EQ(OnScreen(View()), GetWorkArea());
  EXPECT_EQ(FindBox(), box);
}

TEST_F(FloatingDisplayTest, IsRefusedInTheBackgroundAndWithoutAnArea) {
  SetForegroundWindow(WindowHandle::None);
  // Even with frcd set, a player in the background may not open the display or take the
  // foreground.
  for (const char* force : {"0", "1"}) {
    Set("frcd", force);
    EXPECT_EQ(Set("smod", "1"), kModalPair);
    EXPECT_FALSE(IsOpen());
  }
  EXPECT_EQ(GetForegroundWindow(), WindowHandle::None);

  SetForegroundWindow(page);
  // Moving the left edge by 5000 leaves no area to show.
  Set("cort", "5000 0 0 0");
  EXPECT_EQ(Set("smod", "1"), kModalPair);
  EXPECT_THAT(GetAllWindows(), ::testing::ElementsAre(page));
}

TEST_F(FloatingDisplayTest, NeedsAPage) {
  TestPlayer plain(kRedBox);
  // The first 0 says that the command was accepted, the second that smod nevertheless stayed 0.
  EXPECT_EQ(plain.Run("SetProperty(KLRBaseComponent,smod,1)\nGetProperty(KLRBaseComponent,smod)"), "= 0\n= 0\n");
}

TEST_F(FloatingDisplayTest, ClosesWhenTheUserTurnsAway) {
  const std::function<void()> ways[] = {
      [&] { PostWindowMessage({.window = GetWindowParent(View()), .id = MessageId::LeftButtonUp}); },
      [&] { PostWindowMessage({.window = View(), .id = MessageId::Close}); },
      [&] { SetForegroundWindow(page); },
  };
  Set("coor", "1");
  for (const auto& turnAway : ways) {
    Set("smod", "1");
    turnAway();
    // Messages are only posted above, so nothing closes until this run handles them.
    EXPECT_EQ(player.Run("@settle"), "! script KLREventModalEnd()\n");
    EXPECT_THAT(GetAllWindows(), ::testing::ElementsAre(page));
  }

  Set("smod", "1");
  player.Run("ClearScene");
  EXPECT_FALSE(IsOpen());
  // The display is left open, so destroying the player has to close it.
  Set("smod", "1");
  EXPECT_TRUE(IsOpen()) << "and the end of the player closes it too";
}

TEST_F(FloatingDisplayTest, ARightClickWithThreeKeysSwitchesIt) {
  const std::string click = "@mouse down 9 9 right\n@mouse up 9 9 right\n@settle";
  player.Run("@key down 16\n@key down 17");
  // With two of the keys held, the click still belongs to the scene.
  EXPECT_EQ(player.Run(click), "! script MouseRightUp()\n");
  player.Run("@key down 18");
  // With the third key the first click opens the display and the second closes it; the scene hears
  // of neither.
  EXPECT_EQ(player.Run(click + "\n" + click), kModalPair);
}

TEST_F(FloatingDisplayTest, PassesItsInputOn) {
  Set("coor", "1");
  Set("smod", "1");
  const std::string released = "! script MouseLeftUp()\n";
  // A second press without a release first reports the missing release. The button then counts as
  // pressed again, which the next step relies on.
  EXPECT_EQ(player.Run("@mouse down 9 9 left\n@mouse down 9 9 left"), released);

  SetMouseButtonDown(MouseButton::Primary, false);
  EXPECT_EQ(player.Run("@mouse move 9 9"), released) << "it was let go outside";

  // Key 115 is kept from the scene while Alt is held, yet it does not close the display.
  SetKeyDown(VirtualKey::Alt, true);
  EXPECT_EQ(player.Run("@key down 115"), "");
  SetKeyDown(VirtualKey::Alt, false);
  EXPECT_EQ(player.Run("@key down 115"), "! script KeyDown()\n");
  EXPECT_TRUE(IsOpen());
}

TEST_F(FloatingDisplayTest, ASceneThatReopensItForEverDoesNotHangATick) {
  Set("coor", "0");
  // Each opening sets smod to 2, which closes and reopens the display and so raises the same event
  // again. The run below waits for a fixed time, because such a scene need not ever settle.
  player->Execute(
      "<KLRInteractor><KLRHandle Event='KLREventModalBegin' Action='KLRSetProperty' "
      "Target='KLRBaseComponent::smod' Value='2'/></KLRInteractor>");
  player.Run("SetProperty(KLRBaseComponent,smod,1)\n@wait 0.1");
  EXPECT_TRUE(IsOpen());
}

}  // namespace
}  // namespace dioramix::testing
