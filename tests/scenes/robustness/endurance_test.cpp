#include <malloc.h>

#include <vector>

#include "foundation/memory.h"
#include "scenes/robustness/busy_scene.h"

/// Defined where a sanitizer has replaced the allocator.
extern "C" [[gnu::weak]] size_t __sanitizer_get_current_allocated_bytes();

namespace dioramix::testing {
namespace {

/// The C library counts the small blocks in its cache as in use. A full cache always counts the same.
void FillAllocatorCache() {
  constexpr size_t kLargestCachedSize = 1032;
  constexpr size_t kMoreThanCached = 16;
  for (size_t size = 8; size <= kLargestCachedSize; size += 16) {
    const std::vector<std::vector<char>> blocks(kMoreThanCached, std::vector<char>(size));
  }
}

size_t MeasureHeap() {
  if (__sanitizer_get_current_allocated_bytes) return __sanitizer_get_current_allocated_bytes();
  FillAllocatorCache();
  const struct mallinfo2 heap = mallinfo2();
  return heap.uordblks + heap.hblkhd;
}

struct Footprint {
  int32_t objects = GetLiveObjectCount();
  int64_t accountedBytes = GetMemoryUsage().currentBytes;
  int64_t heapBytes = static_cast<int64_t>(MeasureHeap());
};

class Endurance : public BusyScene {
 protected:
  /// `clear` is the command that empties the scene.
  void ExpectFlatMemory(const char* clear, int32_t rounds) {
    constexpr int32_t kWarmUpRounds = 48;
    constexpr int64_t kSmallestBlock = 16;

    const Footprint before = PlayRounds(clear, kWarmUpRounds);
    const Footprint after = PlayRounds(clear, rounds);
    EXPECT_EQ(after.objects, before.objects);
    EXPECT_EQ(after.accountedBytes, before.accountedBytes);
    EXPECT_LT(after.heapBytes - before.heapBytes, kSmallestBlock * rounds);
    EXPECT_GE(clicks_, rounds / 4);
    EXPECT_EQ(complaints, "");
  }

 private:
  Footprint PlayRounds(const char* clear, int32_t count) {
    for (int32_t round = 0; round < count; ++round) {
      player_->Execute(clear);
      player_->Execute("LoadKLX(busy.klx)");
      // Most rounds are cut short, at some point of their loading.
      const int32_t ticks = round % 8 + 1;
      player_->Play(ticks * Player::kTickMilliseconds / 1000.0);
      if (round % 16 == 7) ShowGroundShadow(*player_);
      Click(*player_, kOnTheBall);
      player_->SendInput({.id = MessageId::KeyDown, .key = 'A'});
    }
    player_->Execute(clear);
    player_->Settle();
    return {};
  }

  int32_t clicks_ = 0;
  std::unique_ptr<Player> player_ = MakePlayer([this](std::string_view, std::string_view) { ++clicks_; });
};

TEST_F(Endurance, MemoryStaysFlatWhileThePageReplacesTheScene) { ExpectFlatMemory("ClearScene", 1000); }

TEST_F(Endurance, MemoryStaysFlatWhileTheSceneEmptiesItself) {
  ExpectFlatMemory("<KLRScene><ClearScene/></KLRScene>", 400);
}

}  // namespace
}  // namespace dioramix::testing
