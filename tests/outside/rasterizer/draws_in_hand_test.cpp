#include "outside/rasterizer/draws_in_hand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "outside/rasterizer/accumulation_buffer.h"
#include "outside/rasterizer/band_workers.h"

namespace dioramix::testing {
namespace {

using raster::DrawsInHand;

/// What a band found in a fill when it filled it.
struct Found {
  const DrawsInHand::Fill* fill;
  std::optional<float> firstLineX;  ///< Of the first line that waited, if any did.
  size_t waitingDraws;
  bool ownDraw;
};

class FoundRecorder final : public DrawsInHand::Filler {
 public:
  const DrawsInHand* draws = nullptr;
  std::vector<Found> found;

  void FillBand(const DrawsInHand::Fill& fill, size_t, const raster::RowStrips&) noexcept override {
    const auto lines = draws->LinesOf(fill);
    found.push_back({&fill, lines.empty() ? std::nullopt : std::optional(lines.front()[0].screen.x),
                     draws->CountWaitedIn(fill), fill.draw.call.has_value()});
  }
};

/// Draws in hand over two bands that fit the work. What is queued here is no work at all, so it is held for the caller
/// until it waits for it, and then done by the caller, in one call for every band: what the bands hold, and when each
/// fill is filled, is the same however busy the machine is.
class DrawsInHandTest : public ::testing::Test {
 protected:
  static constexpr int64_t kMiB = int64_t{1} << 20;

  DrawsInHandTest() { recorder_.draws = &draws_; }

  /// Readies `count` lines as one draw, each beginning at `x`.
  void AddLines(size_t count, float x) {
    for (size_t i = 0; i < count; ++i) {
      const auto y = static_cast<float>(i);
      draws_.AddLine({raster::ScreenEnd{{x, y, 1}}, raster::ScreenEnd{{x + 1, y, 1}}}, {0, 0}, 0, call_, 0);
    }
    draws_.NoteDraw(call_, 0, std::nullopt);
  }
  /// Takes a fill of `bytes` and queues it with what waits.
  const DrawsInHand::Fill& Queue(int64_t bytes) {
    const DrawsInHand::Fill& fill = draws_.TakeFill(bytes);
    draws_.QueueTaken(0);
    return fill;
  }

  raster::BandWorkers bands_{2, true};
  raster::AccumulationBuffer accumulation_{bands_};
  FoundRecorder recorder_;
  DrawsInHand draws_{bands_, accumulation_, recorder_};
  raster::Fragments fragments_;
  raster::DrawCall call_{.fragments = fragments_};
};

// The ring holds the lines of 16 full fills. The 17th's first line comes round to the first fill's, and waits for
// that fill alone; each fill finds its own lines.
TEST_F(DrawsInHandTest, ARingThatComesRoundWaitsForTheFillThatHoldsItsPiece) {
  ASSERT_TRUE(bands_.HasWorkers());
  constexpr size_t kFullFills = DrawsInHand::kRingLines / DrawsInHand::kMostWaiting;
  for (size_t fill = 0; fill < kFullFills; ++fill) AddLines(DrawsInHand::kMostWaiting, static_cast<float>(fill));
  EXPECT_TRUE(recorder_.found.empty()) << "all held";
  AddLines(1, static_cast<float>(kFullFills));
  ASSERT_EQ(recorder_.found.size(), 1u);
  EXPECT_EQ(recorder_.found[0].firstLineX, 0);

  draws_.QueueWaiting();
  bands_.Wait();
  ASSERT_EQ(recorder_.found.size(), kFullFills + 1);
  for (size_t fill = 0; fill <= kFullFills; ++fill) {
    EXPECT_EQ(recorder_.found[fill].firstLineX, static_cast<float>(fill)) << fill;
    EXPECT_EQ(recorder_.found[fill].waitingDraws, 1u) << fill;
  }
}

// A draw larger than its share takes the first fill once every fill in hand is done, and those after it follow it.
TEST_F(DrawsInHandTest, ALargeDrawTakesTheFirstFillOnceThoseInHandAreDone) {
  constexpr size_t kInHand = 5;
  std::vector<const DrawsInHand::Fill*> taken;
  for (size_t i = 0; i < kInHand; ++i) taken.push_back(&Queue(DrawsInHand::kFillShare / 4));
  const DrawsInHand::Fill& large = draws_.TakeFill(DrawsInHand::kFillShare + 1);
  EXPECT_EQ(&large, taken[0]);
  EXPECT_EQ(recorder_.found.size(), kInHand);
  EXPECT_EQ(draws_.BytesInHand(), 0);
  draws_.QueueTaken(0);
  EXPECT_EQ(draws_.BytesInHand(), DrawsInHand::kFillShare + 1);
  EXPECT_EQ(&Queue(1), taken[1]);
  EXPECT_EQ(recorder_.found.size(), kInHand) << "nothing more to wait for";
}

// A fill waits for the oldest in hand while they would hold more than the bound, or while all fills are in hand;
// and only then.
TEST_F(DrawsInHandTest, TheBytesInHandNeverPassTheBound) {
  constexpr int64_t kMost = DrawsInHand::kMostBytesInHand;
  struct Step {
    int64_t bytes;
    int64_t inHand;  ///< After it is queued.
  };
  const Step steps[] = {
      {kMost - 4 * kMiB, kMost - 4 * kMiB},  // more than a share: alone
      {2 * kMiB, kMost - 2 * kMiB},
      {2 * kMiB, kMost},
      {2 * kMiB, 6 * kMiB},          // the oldest made room
      {kMost + kMiB, kMost + kMiB},  // more than the bound: alone
      {kMiB, kMiB},
  };
  for (const Step& step : steps) {
    Queue(step.bytes);
    EXPECT_EQ(draws_.BytesInHand(), step.inHand) << step.bytes;
  }
  // All fills in hand, and the next waits for the oldest.
  for (size_t i = 1; i < DrawsInHand::kFills; ++i) Queue(kMiB);
  EXPECT_EQ(draws_.BytesInHand(), static_cast<int64_t>(DrawsInHand::kFills) * kMiB);
  const size_t found = recorder_.found.size();
  Queue(kMiB);
  EXPECT_EQ(recorder_.found.size(), found + 1);
  EXPECT_LE(draws_.BytesInHand(), kMost);
}

// A fill that held a draw and the lines that waited for it, taken again, holds neither; queued with nothing, it
// draws nothing.
TEST_F(DrawsInHandTest, AReusedFillHoldsNothingOfItsLastDraw) {
  AddLines(3, 7);
  DrawsInHand::Fill& first = draws_.TakeFill(kMiB);
  first.draw.call.emplace(call_);
  first.draw.reach = {0, 0};
  draws_.QueueTaken(0);
  for (size_t i = 1; i < DrawsInHand::kFills; ++i) Queue(0);

  const DrawsInHand::Fill& reused = draws_.TakeFill(0);
  ASSERT_EQ(&reused, &first);
  EXPECT_FALSE(reused.draw.call || reused.draw.pipeline);
  EXPECT_TRUE(draws_.LinesOf(reused).empty());
  EXPECT_EQ(draws_.CountWaitedIn(reused), 0u);
  draws_.QueueTaken(0);
  bands_.Wait();
  ASSERT_EQ(recorder_.found.size(), DrawsInHand::kFills + 1);
  const Found& before = recorder_.found.front();
  EXPECT_TRUE(before.firstLineX == 7 && before.waitingDraws == 1 && before.ownDraw);
  const Found& after = recorder_.found.back();
  EXPECT_EQ(after.fill, &first);
  EXPECT_FALSE(after.firstLineX || after.waitingDraws > 0 || after.ownDraw);
}

// A band sorts out the triangles of a fill's draw on its stack, in room for as many as a fill holds: more at once,
// or more beside triangles that no draw was noted for and so cannot go on alone, are refused.
TEST_F(DrawsInHandTest, RefuseMoreTrianglesThanAFillHolds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  constexpr size_t kMost = DrawsInHand::kMostWaiting;
  const auto ready = [](raster::ReadyTriangles&, size_t, std::span<raster::StripRange>) {
    return raster::StripRange::None();
  };
  EXPECT_DEATH(draws_.AddTriangles(kMost + 1, 0, ready), "");
  draws_.AddTriangles(kMost, 0, ready);
  EXPECT_DEATH(draws_.AddTriangles(1, 0, ready), "");
  draws_.NoteDraw(call_, 0, raster::TriangleForm{});
  draws_.AddTriangles(kMost, 0, ready);
  draws_.NoteDraw(call_, 0, raster::TriangleForm{});
  bands_.Wait();
  EXPECT_EQ(recorder_.found.size(), 2u) << "each full fill goes on alone once its draw is noted";
}

}  // namespace
}  // namespace dioramix::testing
