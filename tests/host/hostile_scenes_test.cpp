// Small scenes that once crashed, hung or took gigabytes.

#include <gmock/gmock.h>

#include "interaction/interpreter.h"
#include "support/test_host.h"

namespace dioramix::testing {
namespace {

using ::testing::HasSubstr;

constexpr char kBox[] =
    "<KLRSceneParms DoShadow='0' AccumMax='1'/><KLRInstance Name='Box'><KLRGeometry Type='KLRBox'/></KLRInstance>";

std::string Repeat(const std::string& text, int32_t count) {
  std::string repeated;
  for (int32_t i = 0; i < count; ++i) repeated += text;
  return repeated;
}

TEST(HostileScenes, LargeTexturesAndPrimitivesHaveLimitsTogether) {
  TestPlayer player(kBox);
  const std::string texture = "<KLRTextureMap x='8192' y='8192'/>";
  // One texture has 8192 * 8192 = 67,108,864 pixels. Three pass and two more do not, so the limit
  // applies to their sum rather than to each alone.
  EXPECT_EQ(player->Execute(Repeat(texture, 3)), "0");
  EXPECT_THAT(player->Execute(Repeat(texture, 2)), HasSubstr("texture size is out of range"));
  // A refusal does not spoil the rest: a small texture still fits.
  EXPECT_EQ(player->Execute("<KLRTextureMap x='512' y='512'/>"), "0");

  EXPECT_EQ(player->Execute("<KLRGeometry Type='KLRSphere' Resolution='40'/>"), "0");
  EXPECT_THAT(player->Execute("<KLRGeometry Type='KLRSphere' Resolution='1414'/>"),
              HasSubstr("geometry resolution is out of range"));
}

// Many uses up the frame's loads with empty scenes, so the Make that follows them is one too many
// and Made must not appear.
TEST(HostileScenes, ActionsStartOnlySoManyLoadsInAFrame) {
  TestPlayer player(
      std::string("<KLRScene Version='308'>") + kBox +
      "<KLRAction Name='Load' Type='LoadKLXStr'><KLRScene/></KLRAction>"
      "<KLRAction Name='Make' Type='LoadKLXStr'><KLRScene><KLRInstance Name='Made'/></KLRScene></KLRAction>"
      "<KLRAction Name='Many'>" +
      Repeat("<Load/>", KLRInterpreter::kMaxLoadsPerFrame) +
      "<Make/></KLRAction>"
      "<KLRInteractor><KeyDown Action='Many'/><KeyUp Action='Make'/></KLRInteractor></KLRScene>");
  player.Run("@key down 65");
  EXPECT_NE(player.Get("Made", "visb"), "1");
  // The count starts again with a later frame, where the same action succeeds.
  player.Run("@wait 0.1\n@key up 65");
  EXPECT_EQ(player.Get("Made", "visb"), "1");
}

TEST(HostileScenes, RequestsForDescriptionsDoNotPileUp) {
  int32_t requests = 0;
  // Always true, so the page permits every request and merely counts them.
  const auto count = [&](std::string_view) { return ++requests > 0; };
  TestPlayer player(std::string(kBox) + "<KLRAction Name='Many'>" + Repeat("<KLRLoadKLX Path='arm.gltf'/>", 1000) +
                        "</KLRAction><KLRInteractor><KeyDown Action='Many'/></KLRInteractor>",
                    {.width = 32, .height = 24, .page = {.allowsUrl = count}}, "tests/scenes/deformers");
  player.Run(Repeat("@key down 65\n@wait 0.02\n", 3));
  // Three presses run 3000 load actions for one path. The first thousand are asked about, but
  // later presses may add hardly any while earlier ones are pending.
  EXPECT_GE(requests, 1000);
  EXPECT_LT(requests, 1100);
}

TEST(HostileScenes, ThePageCanConfineWhatIsFetched) {
  std::vector<std::string> asked;
  const auto refuse = [&](std::string_view url) {
    asked.emplace_back(url);
    return false;
  };
  TestPlayer player("<KLRInstance Name='Arm'/><KLRTimeElem Type='KLRStream' Path='arm.gltf'/>",
                    {.width = 32, .height = 24, .page = {.allowsUrl = refuse}}, "tests/scenes/deformers");
  // The page is asked once, and about the resolved address rather than the bare name in the scene.
  EXPECT_THAT(asked, ::testing::ElementsAre(::testing::EndsWith("/arm.gltf")));
  // The refused document must not have given Arm its geometry.
  EXPECT_NE(player.Get("Arm.KLRGeometry", "numv"), "14");
}

}  // namespace
}  // namespace dioramix::testing
