// Events that find the queue full: the post fails, and the player tells of it once until the queue has emptied, and
// ends with 1.

#include <gmock/gmock.h>

#include "support/program.h"

namespace dioramix::testing {
namespace {

/// A scene whose machine, while it is On, answers each Go with `posts` more of them. Three or more outgrow the queue
/// within five frames and keep it full; one keeps a single Go going.
std::string ChainScene(int posts) {
  std::string burst;
  for (int i = 0; i < posts; ++i) burst += R"(<PostMessage Message="Go"/>)";
  return R"(<KLRScene Version="308"><KLRInstance Name="tag"/><KLRAction Name="Burst">)" + burst +
         R"(</KLRAction><KLRInteractor Name="Loop" StartState="On">)"
         R"(<KLRHandle Event="Go" StartState="On" Action="Burst"/></KLRInteractor></KLRScene>)";
}

class EventLimits : public ::testing::Test {
 protected:
  ProgramResult Play(int posts, const std::string& script) {
    return RunPlayer({folder_.Write("chain.klx", ChainScene(posts)), "--size", "20x20", "--script", "-"}, script);
  }

  std::string Problem() const {
    return "dioramix: " + folder_.Path("chain.klx") + ": more than 65536 events wait: Go not posted\n";
  }

  ScratchFolder folder_;
};

TEST_F(EventLimits, AFullQueueIsToldOfOnceWhileItStaysFull) {
  const struct {
    int posts;
    int told;
  } cases[] = {{1, 0}, {3, 1}, {8, 1}};
  for (const auto& test : cases) {
    const ProgramResult result = Play(test.posts, "PostEvent(Go)\n@wait 0.1\nGetProperty(Loop,stat)\n");
    EXPECT_EQ(result.output, "= 0\n= On\n") << test.posts;
    std::string told;
    for (int i = 0; i < test.told; ++i) told += Problem();
    EXPECT_EQ(result.errors, told) << test.posts;
    EXPECT_EQ(result.status, test.told > 0 ? 1 : 0) << test.posts;
  }
}

// Switched off, the machine lets the queue empty; switched on again, it fills it again.
TEST_F(EventLimits, AQueueThatHasEmptiedIsToldOfAgain) {
  const ProgramResult result = Play(8,
                                    "PostEvent(Go)\n@wait 0.1\n"
                                    "SetProperty(Loop,stat,Off)\n@wait 0.1\n"
                                    "SetProperty(Loop,stat,On)\nPostEvent(Go)\n@wait 0.1\n");
  EXPECT_EQ(result.output, "= 0\n= 0\n= 0\n= 0\n");
  EXPECT_EQ(result.errors, Problem() + Problem());
  EXPECT_EQ(result.status, 1);
}

}  // namespace
}  // namespace dioramix::testing
