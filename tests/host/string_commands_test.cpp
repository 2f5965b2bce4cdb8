/*
 * Sends text commands to a player and compares the exact text that comes back. Each test gets a
 * fresh player with a red box, two instances whose names contain command keywords, and a clock
 * that is switched off. Commands within a test share that player, so scene changes and the last
 * failure code carry over from one line to the next, and reordering lines changes the expected
 * results. Expect runs single commands, while player.Run takes several lines in which "@" steps
 * wait, move the mouse or read pixels between commands.
 */
#include "host/scripted_host.h"

namespace dioramix::testing {
namespace {

struct Exchange {
  std::string command;
  std::string result;  ///< Empty for a command that writes none.
};

class StringCommandsTest : public LeakCheckedTest {
 protected:
  // A mismatch is reported with its command but does not stop the list, so one early failure can
  // cause others further down.
  void Expect(std::initializer_list<Exchange> exchanges) {
    for (const Exchange& exchange : exchanges) {
      EXPECT_EQ(player->Execute(exchange.command), exchange.result) << exchange.command;
    }
  }

  TestPlayer player{kRedBox +
                    "<KLRInstance Name='Animation1'/><KLRInstance Name='Toggle'/>"
                    "<KLRTimeElem Name='clock' Type='TimeBase' On='0'/>"};
};

// A keyword counts even inside an argument: "Nonsense(Render)" renders, but lower-case "render"
// does not. When several fit, the table decides. "Animation" beats GetProperty, hence 13, the
// answer an animation command gives for an unknown name; "Toggle" beats SetVisible but loses to
// GetProperty. Markup inside SetProperty is loaded as a scene, which is why x exists afterwards.
// RemoveObject leaves the box in place.
TEST_F(StringCommandsTest, FindsKeywordsAnywhereInTheTextInTheTablesOrder) {
  Expect({{"RenderNow", "0"},
          {"render", ""},
          {"Nonsense(Render)", "0"},
          {"ToggleVisible(Animation1)", ""},
          {"GetProperty(Animation1,visb)", "13"},
          {"PostEvent(AnimationDone:x)", "13"},
          {"SetVisible(Toggle,true)", "7"},
          {"GetProperty(Toggle,visb)", "1"},
          {"SetProperty(box,note,<KLRInstance Name='x'/>,str_)", "0"},
          {"GetProperty(x,visb)", "1"},
          {"RemoveObject(box)", ""},
          {"UpLoadDT", ""},
          {"GetProperty(box,visb)", "1"}});
}

// A success does not clear the code: "Render(" answers 0, yet 11 is still remembered until the 7
// replaces it. A missing parenthesis or a line break among the arguments gives 11.
TEST_F(StringCommandsTest, RemembersTheLastFailure) {
  Expect({{"GetLastErrCode", "0"},
          {"GetProperty(box,visb", "11"},
          {"GetProperty(box,\nvisb)", "11"},
          {"ResetCamera", "11"},
          {"RemoveObject(", "11"},
          {"Render(", "0"},
          {"GetLastErrCode()", "11"},
          {"SetVisible(nobody,true)", "7"},
          {"GetLastErrCode", "7"}});
}

TEST_F(StringCommandsTest, LoadsSceneText) {
  Expect({{"<KLRInstance Name='a(b)'/>()", "0"}, {"GetProperty(a(b),visb)", "1"}, {"<KLRInstance Name='c'>", ""}});

  // A hundred unknown elements produce more error text than one result can hold, so the size check
  // below pins the cut at 1023 characters.
  std::string faulty = "<KLRInstance/>";
  for (int32_t i = 0; i < 100; ++i) faulty += "\n<Odd/>";
  const std::string errors = player->Execute(faulty);
  EXPECT_THAT(errors, ::testing::HasSubstr("unrecognized element"));
  EXPECT_EQ(errors.size(), 1023);
}

TEST_F(StringCommandsTest, ClearsTheSceneForANewOne) {
  // The 3 shows that the box is gone. KLRBaseComponent answers differently, with 2, the code that
  // SetProperty gives below for a property the box does not have.
  Expect({{"ClearScene", "0"}, {"GetProperty(box,visb)", "3"}, {"GetProperty(KLRBaseComponent,coor)", "2"}});
  // The centre pixel is white before the load and blue after it, so a new object may reuse the
  // name of a cleared one. The "= 0" between them is the answer to the markup.
  EXPECT_EQ(player.Run("@settle\n@pixel 100 60\n" + Cube("box", "r='0' g='0' b='1'") + "\n@settle\n@pixel 100 60"),
            "= FFFFFF\n= 0\n= 0000FF\n");
}

TEST_F(StringCommandsTest, AnswersVersions) {
  Expect({{"GetVersion(irasterizer3d)", std::to_string(SceneHost::kVersion)}, {"GetVersion(Nothing)", ""}});
  // The player returns only text, so the component is called directly to see the return value. It
  // is not a sign that something was written: GetLastErrCode writes a code and still returns
  // false.
  std::array<char, ICommandTarget::kResultSize> result{};
  ICommandTarget& target = *As<ICommandTarget>(&player->GetComponent());
  EXPECT_TRUE(target.ExecuteCommand("GetVersion(IComponentMgr)", result));
  EXPECT_FALSE(target.ExecuteCommand("GetVersion(Nothing)", result) || target.ExecuteCommand("GetLastErrCode", result));
}

TEST_F(StringCommandsTest, ControlsAnimations) {
  // Gives the command, lets one second pass and reads the clock. Calls build on each other: Start
  // runs from 0 to 1, the bare "Animation" goes on to 2, and Stop holds it there. Trigger starts
  // again from 0, so it reads 1, and Reset returns a running clock to 0 without stopping it, so it
  // reads 1 again.
  const auto timeAfter = [&](const std::string& verb) {
    Expect({{verb + "Animation(clock)", "0"}});
    player.Run("@settle\n@wait 1");
    return player.Get("clock", "time");
  };
  EXPECT_EQ(timeAfter("Start"), "1");
  EXPECT_EQ(timeAfter(""), "2");
  EXPECT_EQ(timeAfter("Stop"), "2");
  EXPECT_EQ(timeAfter("Trigger"), "1");
  EXPECT_EQ(timeAfter("Reset"), "1");
  // StartAnimation on the box, which is no clock, gives an empty result and leaves the remembered
  // 13 as it was.
  Expect({{"ReverseAnimation(clock)", "0"},
          {"GetProperty(clock,pdir)", "1"},
          {"StartAnimation(nobody)", "13"},
          {"StartAnimation(box)", ""},
          {"ReverseAnimation(box)", "0"},
          {"GetLastErrCode", "13"},
          {"ReverseAnimation(nobody)", "13"}});
}

TEST_F(StringCommandsTest, ShowsAndHidesAtOnce) {
  // Each step starts from the state the previous one left. No "@settle" comes between command and
  // pixel, so the change must show at once. "TRUE" after a space and "t" both count as true,
  // whereas "1" counts as false and hides the box.
  const struct {
    const char* command;
    bool shown;
  } kSteps[] = {{"SetVisible(box,1)", false}, {"SetVisible(box, TRUE)", true},  {"Visible(box)", false},
                {"ToggleVisible(box)", true}, {"SetCollapsed(box,t)", false},   {"ToggleCollapsed(box)", true},
                {"TogglePano(box)", false},   {"SetCollapsed(box,false)", true}};
  for (const auto& step : kSteps) {
    EXPECT_EQ(player.Run(std::string(step.command) + "\n@pixel 100 60"),
              step.shown ? "= 0\n= FF0000\n" : "= 0\n= FFFFFF\n")
        << step.command;
  }
  Expect({{"ToggleVisible(box,true)", "7"}, {"SetVisible(clock,true)", "7"}, {"TogglePano()", "7"}});
}

// The markup gives the panorama no name, yet it answers to "Pano" and to "KLRInstance.Pano". The
// pixel at 3, 3 lies outside the cube, so it shows the green sky or the white background.
TEST_F(StringCommandsTest, SwitchesThePanorama) {
  Expect({{"<KLRTextureMap Name='sky' x='8' y='8' KLRColor='0 1 0'/><KLRPanorama Type='Flat' Texture='sky'/>", "0"}});
  EXPECT_EQ(
      player.Run("@settle\n@pixel 3 3\nTogglePano(Pano)\n@pixel 3 3\nSetVisible(KLRInstance.Pano,true)\n@pixel 3 3"),
      "= 00FF00\n= 0\n= FFFFFF\n= 0\n= 00FF00\n");
}

TEST_F(StringCommandsTest, ResetsTheCameraAndMarksTheScene) {
  const std::string home = player.Get("KLRCamera", "rot_");
  player.Run("@mouse move 5 5\n@mouse down 5 5 left\n@mouse move 40 20\n@mouse up 40 20 left\n@settle");
  // Without this check a drag that turned nothing would let the reset below pass unnoticed.
  EXPECT_NE(player.Get("KLRCamera", "rot_"), home);
  Expect({{"ResetCamera(0)", ""}, {"GetProperty(KLRCamera,rot_)", home}});

  // Settling first brings the flag to 0, so the 1 afterwards must come from SetSceneDirty.
  player->Settle();
  Expect({{"GetProperty(KLRScene,nerd)", "0"}, {"SetSceneDirty", ""}, {"GetProperty(KLRScene,nerd)", "1"}});
}

// A value set as "opacity" is read back as "opac". Spaces and the outer quotes around a value are
// dropped, a comma inside quotes does not split it, and a lone apostrophe is plain text. The space
// before "box", however, stays part of the name and gives 2. A value of 1023 characters comes back
// whole; one of 1024 is stored, but reading it answers 3.
TEST_F(StringCommandsTest, SetsAndGetsProperties) {
  const std::string longest(1023, 'x');
  Expect({{"SetProperty(box,opacity,0.5)", "0"},
          {"GetProperty(box,opac,ignored)", "0.5"},
          {"SetProperty(box,note, \"a, 'b' \"c\"\" ,str_)", "0"},
          {"GetProperty(box,note)", "a, 'b' \"c\""},
          {"SetProperty(box,note,it's,str_)", "0"},
          {"GetProperty(box,note)", "it's"},
          {"SetProperty(box,note," + longest + ")", "0"},
          {"GetProperty(box,note)", longest},
          {"SetProperty(box,note,y" + longest + ")", "0"},
          {"GetProperty(box,note)", "3"},
          {"SetProperty(box,opac)", ""},
          {"GetProperty(box)", ""},
          {"SetProperty( box,opac,1)", "2"},
          {"SetProperty(box,none,1)", "2"}});
}

// Everything after the first comma is the text, so "b,c" stays one entry. The list is joined with
// line breaks, oldest first, and an empty name is refused with an empty result.
TEST_F(StringCommandsTest, KeepsErrorTextsWithTheHost) {
  Expect({{"GetLastPluginErr(mine)", "17"},
          {"SetPluginErr(mine,a)", "0"},
          {"SetPluginErr(mine,b,c)", "0"},
          {"SetPluginErr(,d)", ""},
          {"GetLastPluginErr(mine)", "b,c"},
          {"GetAllPluginErrFor(mine)", "a\nb,c"},
          {"ClearAllPluginErrs()", ""},
          {"ClearAllPluginErrs(mine)", "0"},
          {"GetAllPluginErrFor(mine)", "17"}});
}

TEST_F(StringCommandsTest, PostsEventsWithADelayAndProperties) {
  // Builds a handler that copies one property of the event "Go" to the property of the same name
  // on the box.
  const auto copy = [](const std::string& id) {
    return "<KLRInteractor><KLRHandle Event='Go' Continue='1' Action='KLRAssignProperty' Target='box::" + id +
           "' Value='KLREvent::" + id + "'/></KLRInteractor>";
  };
  // After the delay come pairs of property and value. "soon" is no number, yet the event has
  // arrived by 0.4 seconds. The size is "none" beforehand, so "big" can only come from the event.
  // Hello, due at 0.5, is silent at 0.4 and heard by 0.6.
  Expect({{Echo("Hello") + copy("size"), "0"},
          {"SetProperty(box,size,none,str_)", "0"},
          {"PostEvent(Go,soon,colr,red,size,big,bad,x)", "0"},
          {"PostEvent(Hello,0.5)", "0"}});
  EXPECT_EQ(player.Run("@wait 0.4\nGetProperty(box,size)"), "= big\n");
  EXPECT_EQ(player.Run("@wait 0.2"), "! script Hello()\n");
  EXPECT_EQ(player.Run("PostEvent(Hello)\n@settle"), "= 0\n! script Hello()\n");
}

}  // namespace
}  // namespace dioramix::testing
