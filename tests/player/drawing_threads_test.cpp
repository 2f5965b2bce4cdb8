#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include "sample_scene.h"
#include "support/test_host.h"

namespace dioramix::testing {
namespace {

/// The threads of this process.
size_t CountThreads() {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/task"), {}));
}

size_t CountThreadsWhilePlaying(uint32_t drawingThreads) {
  const TestPlayer player(RedCubeScene(), {.width = 64, .height = 48, .drawingThreads = drawingThreads});
  return CountThreads();
}

TEST(DrawingThreads, TheHostGivesThemToTheRasterizer) {
  const size_t alone = CountThreadsWhilePlaying(1);
  // The caller is one of them; the others fill bands, a power of two of them.
  for (const auto& [asked, started] : {std::pair{2u, 1u}, {4u, 2u}, {6u, 4u}, {64u, 4u}}) {
    EXPECT_EQ(CountThreadsWhilePlaying(asked), alone + started) << asked;
  }
}

// The host asks the rasterizer that it made which bands filled rows: a cube in the middle of a view of two strips
// reaches both bands, once; on the calling thread alone, none.
TEST(DrawingThreads, TheHostTellsWhichBandsFilled) {
  for (const auto& [threads, bands] : {std::pair{3u, 0b11u}, {1u, 0u}}) {
    TestPlayer player(RedCubeScene(),
                      {.width = 64, .height = 128, .drawingThreads = threads, .everyDrawInBands = true});
    ASSERT_TRUE(player->GetFrame());
    EXPECT_EQ(player->GetHost().TakeBandsThatFilled(), bands) << threads << " threads";
    EXPECT_EQ(player->GetHost().TakeBandsThatFilled(), 0u) << threads << " threads, taken";
  }
}

}  // namespace
}  // namespace dioramix::testing
