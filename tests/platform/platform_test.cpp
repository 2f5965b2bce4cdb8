/*
 * Exercises the virtual clock, message boxes written to standard error, the counted start and stop
 * of the platform, and the module table. Startup and shutdown must balance: the last shutdown
 * removes the context and deletes the files scheduled meanwhile. The tests share this global
 * state, so those that start the platform also end it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "foundation/file.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/platform_context.h"

namespace dioramix {
namespace {

TEST(Clock, MovesOnlyWhenToldWhileVirtual) {
  const ScopedVirtualClock clock(UINT32_MAX - 4);
  const uint32_t start = GetMilliseconds();
  AdvanceVirtualClock(20);
  // Five steps bring the counter from UINT32_MAX - 4 to 0, and 15 remain. The unsigned difference
  // below still gives the full 20 across the wrap.
  EXPECT_EQ(GetMilliseconds(), 15u);
  EXPECT_EQ(GetMilliseconds() - start, 20u);
}

TEST(MessageBox, WritesLinesToStandardError) {
  testing::internal::CaptureStderr();
  ShowMessageBox("Memory info", "one\rtwo\r\nthree\r");
  // A lone carriage return and a CR LF pair each become a single line break.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Memory info: one\ntwo\nthree\n");
}

TEST(PlatformContext, TheLastShutdownEndsItAndDeletesScheduledFiles) {
  FilePath doomed;
  ASSERT_TRUE(doomed.SetTempFileName());
  EXPECT_FALSE(PlatformShutdown());
  ASSERT_TRUE(PlatformStartup());
  ASSERT_TRUE(PlatformStartup());
  ScheduleDeleteAtReboot(doomed);

  EXPECT_TRUE(PlatformShutdown());
  // One startup is still open, so the table and the scheduled file must survive this shutdown.
  EXPECT_NE(ModuleTable::Get(), nullptr);
  EXPECT_EQ(ModuleTable::FindModule(ModuleTable::kPlatformModuleId), nullptr);
  EXPECT_TRUE(doomed.Exists());

  EXPECT_TRUE(PlatformShutdown());
  EXPECT_EQ(GetPlatformContext(), nullptr);
  EXPECT_FALSE(doomed.Exists());
}

TEST(PlatformContext, ThreadsMayStartAndStopItAndScheduleDeletionsAtOnce) {
  constexpr size_t kThreads = 8, kRounds = 10000, kRoundsPerFile = 50;
  std::vector<FilePath> doomed(kThreads * kRounds / kRoundsPerFile);
  for (FilePath& path : doomed) ASSERT_TRUE(path.SetTempFileName());

  std::atomic<int32_t> failures = 0;
  std::vector<std::thread> threads;
  for (size_t thread = 0; thread < kThreads; ++thread) {
    threads.emplace_back([&, thread] {
      for (size_t round = 0; round < kRounds; ++round) {
        failures += !PlatformStartup();
        // Gives each file to one round of one thread: thread 3 in round 150 takes (30000 + 150) /
        // 50 = 603. The call sits between startup and shutdown, while this thread keeps the
        // context in being.
        if (round % kRoundsPerFile == 0) ScheduleDeleteAtReboot(doomed[(thread * kRounds + round) / kRoundsPerFile]);
        failures += !PlatformShutdown();
      }
    });
  }
  // The threads use the locals above by reference, so they must finish before the results are
  // read.
  for (std::thread& thread : threads) thread.join();

  EXPECT_EQ(failures, 0);
  EXPECT_EQ(GetPlatformContext(), nullptr);
  EXPECT_EQ(std::count_if(doomed.begin(), doomed.end(), [](const FilePath& path) { return path.Exists(); }), 0);
}

TEST(ModuleTable, FindsTheFirstModuleOfAnId) {
  int first = 0, second = 0;
  EXPECT_FALSE(ModuleTable::Init(&first));
  PlatformContext::Init();
  // The same call failed before the context existed. It also enters `first` under the platform's
  // id, which is why registering that pair again is refused.
  ASSERT_TRUE(ModuleTable::Init(&first));
  ModuleTable& table = *ModuleTable::Get();
  constexpr uint32_t kId = ModuleTable::kPlatformModuleId;

  EXPECT_FALSE(table.Register(&first, kId, {}));
  EXPECT_TRUE(table.Register(&second, kId, {}));
  EXPECT_EQ(ModuleTable::FindModule(kId), &first);
  EXPECT_TRUE(table.Unregister(kId));
  EXPECT_EQ(ModuleTable::FindModule(kId), &second);

  // More ids than there is room for; the surplus must be turned away without growing the table.
  for (uint32_t id = 0; id < 300; ++id) table.Register(&first, id, {});
  EXPECT_EQ(table.GetEntries().size(), ModuleTable::kCapacity);
  EXPECT_TRUE(PlatformShutdown());
}

}  // namespace
}  // namespace dioramix
