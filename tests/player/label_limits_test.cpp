// A label past a limit of its own: a shadow too wide is drawn at the widest.

#include <gmock/gmock.h>

#include "support/program.h"

namespace dioramix::testing {
namespace {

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

  ScratchFolder folder_;
};

TEST_F(LabelLimits, AShadowTooWideIsDrawnAtTheWidest) {
  const std::string widest = Draw(R"(Text="Shade" ShadowRadius="256")");
  EXPECT_TRUE(widest != Draw("") && widest != Draw(R"(Text="Shade" ShadowRadius="100")"));
  for (const char* radius : {"257", "100000"}) {
    EXPECT_TRUE(Draw(R"(Text="Shade" ShadowRadius=")" + std::string(radius) + "\"") == widest) << radius;
  }
}

}  // namespace
}  // namespace dioramix::testing
