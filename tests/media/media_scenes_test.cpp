// Sound and movies in whole scenes.

#include <gtest/gtest.h>

#include "support/media_files.h"
#include "support/program.h"
#include "support/test_host.h"

namespace dioramix::testing {
namespace {

TEST(SoundScene, AnnouncesItsFileAndDrivesItsChildren) {
  const ScratchFolder folder;
  folder.Write("bell.wav", MakeWav(2000));
  folder.Write("tune.dat", MakeMp3(50));
  // Thirty bytes are too few for a RIFF header with a whole format chunk, which take 36, so
  // nothing of this sound can be played.
  folder.Write("cut.wav", MakeWav(2000).substr(0, 30));
  TestPlayer player(R"klx(
      <KLRTimeElem Type="Sound" Name="Bell" Path="bell.wav" PropagNormT="1"><KLRTimeElem Name="Fraction"/></KLRTimeElem>
      <KLRTimeElem Type="Sound" Path="tune.dat" Format="mp3"><KLRTimeElem Name="Seconds"/></KLRTimeElem>
      <KLRTimeElem Type="Sound" Name="Cut" Path="cut.wav"/>
      <KLRInteractor>
        <KLRHandle Event="KLRLoadDone:Bell" Action="KLRJavaScript" Func="bell()"/>
        <KLRHandle Event="KLRLoadDone:Sound" Action="KLRJavaScript" Func="unnamed()"/>
        <KLRHandle Event="KLRLoadDone:Cut" Action="KLRJavaScript" Func="cut()"/>
      </KLRInteractor>)klx",
                    {.width = 200, .height = 150}, folder.Path());
  // The second element has no name, so its event goes by "Sound".
  EXPECT_EQ(player.Run("@wait 0.5"), "! script bell()\n! script unnamed()\n! script cut()\n")
      << "a damaged file has arrived all the same";
  // Bell hands its children the fraction played, 0.5 s of 2 s, while the tune hands on plain
  // seconds.
  EXPECT_NEAR(std::stof(player.Get("Fraction", "time")), 0.25, 1e-4);
  EXPECT_NEAR(std::stof(player.Get("Seconds", "time")), 0.5, 1e-4);

  player.Run("@wait 3");
  // At 3.5 s the tune is past its end, and its children keep getting its length, 1.2 s.
  EXPECT_NEAR(std::stof(player.Get("Seconds", "time")), 1.2, 1e-4);
  // Reaching the end does not stop the element: Bell lasts 2 s and still runs at 3.5 s.
  EXPECT_EQ(player.Get("Bell", "runs"), "1");
}

TEST(MovieScene, ShowsOnAnObjectWhileABrokenOneIsNamed) {
  const ScratchFolder folder;
  folder.Write("lights.y4m", MakeMovie({0xFF0000, 0x00FF00, 0x0000FF}));
  folder.Write("broken.avi", "RIFF");
  const std::string scene = folder.Write("scene.klx", R"(<KLRScene Version="308">
      <KLRInstance Name="Screen">
        <KLRGeometry Type="KLRBox"/>
        <KLRMaterial RenderMode="Texture"><KLRTextureMap Name="Picture"/></KLRMaterial>
      </KLRInstance>
      <KLRTextureMap Name="Spare"/>
      <KLRTimeElem Type="On2Movie" Path="broken.avi"><Target Name="KLRTexture.Spare"/></KLRTimeElem>
      <KLRTimeElem Type="On2Movie" Name="Film" Path="lights.y4m"><Target Name="KLRTexture.Picture"/></KLRTimeElem>
    </KLRScene>)");

  Program player({PlayerPath(), scene, "--script", "-", "--size", "200x150"});
  // Sends the lines, then asks for one pixel. A line without @ is answered by a line of its own,
  // which must be read first or it would be taken for the color. The color is hexadecimal and
  // follows two other characters.
  const auto colorAfter = [&](const std::string& lines) {
    player.Write(lines + "\n@pixel 100 30\n");
    if (!lines.starts_with('@')) player.ReadLine();
    return Saturated(std::stoul(player.ReadLine().substr(2), nullptr, 16));
  };
  // The checks fit frames of one second each: 0.5 s falls in the red one and 1.5 s in the green
  // one.
  EXPECT_EQ(colorAfter("@wait 0.5"), 0xFF0000u);
  EXPECT_EQ(colorAfter("@wait 1"), 0x00FF00u);
  // A stopped film keeps showing its frame, however long the wait.
  EXPECT_EQ(colorAfter("SetProperty(Film,stop,1)\n@wait 5"), 0x00FF00u);
  // "strt" goes on from where the film stood, 1.5 s, and so reaches blue at 2.5 s.
  EXPECT_EQ(colorAfter("SetProperty(Film,strt,1)\n@wait 1"), 0x0000FFu);
  // "trgr" goes back to the beginning, so red shows again.
  EXPECT_EQ(colorAfter("SetProperty(Film,trgr,1)\n@wait 0.1"), 0xFF0000u);

  // Like any file that the scene names and that cannot be read, it makes the run fail.
  const ProgramResult result = player.Wait();
  EXPECT_EQ(result.status, 1);
  // The whole error output is compared, so the good film must not add a complaint.
  EXPECT_EQ(result.errors, "dioramix: " + folder.Path("broken.avi") + ": cannot be played as a local movie file\n");
}

}  // namespace
}  // namespace dioramix::testing
