// A label past a limit of its own: a shadow too wide is drawn at the widest, and a text too large for its picture is
// told of, once, and ends the player with 1.

#include <gmock/gmock.h>

#include "support/program.h"

namespace dioramix::testing {
namespace {

constexpr const char* kTooLarge = "larger than 2048 x 2048 pixels: not drawn";

// At 400 pixels each line is 480 high and each W 423 wide: 20 of them fill 4,060,800 of the 4,194,304 pixels.
const std::string kWidest = std::string(20, 'W');

/// A scene with one instance, and on it a label pinned near the top left of the view, however large, unless
/// `layerData` is empty.
std::string LabelScene(const std::string& layerData) {
  const std::string label =
      layerData.empty() ? ""
                        : "<LayerData " + layerData +
                              R"( AlwaysVisible="1" AnchorWidget="1" WidgetLine="0" WidgetClamp="0" DstPin="10 10"/>)";
  return R"(<KLRScene Version="308"><KLRSceneParms BackColor="0 0 1" DoShadow="0"/><KLRInstance Name="tag">)" + label +
         "</KLRInstance></KLRScene>";
}

class LabelLimits : public ::testing::Test {
 protected:
  /// The picture of the scene, once what the player wrote to stderr and its status are checked.
  std::string Draw(const std::string& layerData, const std::string& expectedErrors = {}, int expectedStatus = 0) {
    const std::string scene = folder_.Write("label.klx", LabelScene(layerData));
    const std::string picture = folder_.Path("label.png");
    const ProgramResult result = RunPlayer({scene, "--size", "200x150", "--output", picture});
    EXPECT_EQ(result.errors, expectedErrors) << layerData;
    EXPECT_EQ(result.status, expectedStatus) << layerData;
    return ReadTextFile(picture);
  }

  std::string Problem(const std::string& label) const {
    return "dioramix: " + folder_.Path("label.klx") + ": label " + label + " " + kTooLarge + "\n";
  }

  ScratchFolder folder_;
};

TEST_F(LabelLimits, AShadowTooWideIsDrawnAtTheWidest) {
  const std::string widest = Draw(R"(Text="Shade" ShadowRadius="256")");
  EXPECT_TRUE(widest != Draw("") && widest != Draw(R"(Text="Shade" ShadowRadius="100")"));
  for (const char* radius : {"257", "100000"}) {
    EXPECT_TRUE(Draw(R"(Text="Shade" ShadowRadius=")" + std::string(radius) + "\"") == widest) << radius;
  }
}

TEST_F(LabelLimits, ATextTooLargeIsToldOfByNameOrTextAndNotDrawn) {
  const std::string empty = Draw("");
  EXPECT_TRUE(Draw(R"(Name="Big" TextSize="400" Text=")" + kWidest + "\"") != empty) << "the most pixels are drawn";

  const struct {
    std::string layerData;
    std::string named;
  } cases[] = {
      {R"(Name="Big" TextSize="400" Text="W)" + kWidest + "\"", "Big"},
      {R"(TextSize="400" Text="W)" + kWidest + "\"", "\"W" + kWidest + "\""},
      {R"(Name="Lines" TextSize="400" Text=")" + kWidest + R"(\nW")", "Lines"},
      {R"(Name="Tall" TextSize="2049" Text="W")", "Tall"},
  };
  for (const auto& test : cases) {
    EXPECT_TRUE(Draw(test.layerData, Problem(test.named), 1) == empty) << test.layerData;
  }
}

// Restyling renders the text again, and a text that fits is told of when it is made too large.
TEST_F(LabelLimits, ATextTooLargeIsToldOfOnceUntilATextIsDrawn) {
  const std::string scene =
      folder_.Write("label.klx", LabelScene(R"(Name="Big" TextSize="400" Text="W)" + kWidest + "\""));
  const ProgramResult result = RunPlayer({scene, "--size", "200x150", "--script", "-"},
                                         "@pixel 50 120\n"
                                         "SetProperty(Big,ital,1)\n@settle\n@pixel 50 120\n"
                                         "SetProperty(Big,text,W)\n@settle\n@pixel 50 120\n"
                                         "SetProperty(Big,tsze,2049)\n@settle\n@pixel 50 120\n");
  EXPECT_EQ(result.output, "= 0000FF\n= 0\n= 0000FF\n= 0\n= FFD52C\n= 0\n= 0000FF\n");
  EXPECT_EQ(result.errors, Problem("Big") + Problem("Big"));
  EXPECT_EQ(result.status, 1);
}

}  // namespace
}  // namespace dioramix::testing
