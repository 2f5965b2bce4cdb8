#include "outside/rasterizer/accumulation_buffer.h"

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <algorithm>
#include <random>
#include <vector>

#include "test_device.h"

namespace dioramix::testing {
namespace {

using raster::AccumulationBuffer;

/// Frames of 13 x 3 pixels: each row ends with a part of a vector.
constexpr int32_t kWidth = 13;
constexpr int32_t kHeight = 3;

/// The columns that a pass adds.
struct Columns {
  int32_t left = 0, right = kWidth;
};

/// What the buffer must give: a float sum of each byte, rounded as the device rounds.
std::vector<uint32_t> Expected(const std::vector<TestImage<>>& frames, const std::vector<float>& weights,
                               const std::vector<Columns>& columns, float total) {
  std::vector<uint32_t> pixels(kWidth * kHeight);
  for (size_t pixel = 0; pixel < pixels.size(); ++pixel) {
    const auto x = static_cast<int32_t>(pixel % kWidth);
    for (int shift = 0; shift < 32; shift += 8) {
      float sum = 0;
      for (size_t i = 0; i < frames.size(); ++i) {
        if (x < columns[i].left || x >= columns[i].right) continue;
        sum += static_cast<float>(frames[i].pixels[pixel] >> shift & 0xFF) * weights[i];
      }
      const float mean = sum / total + 0.5f;
      pixels[pixel] |= static_cast<uint32_t>(std::min(mean > 0 ? mean : 0.0f, 255.0f)) << shift;
    }
  }
  return pixels;
}

std::vector<uint32_t> Accumulate(std::vector<TestImage<>>& frames, const std::vector<float>& weights,
                                 const std::vector<Columns>& columns, float total) {
  raster::BandWorkers bands(3);
  AccumulationBuffer buffer(bands);
  for (size_t i = 0; i < frames.size(); ++i) {
    // Rows are added one band at a time, as refinement does.
    for (int32_t row = 0; row < kHeight; ++row) {
      buffer.Add(frames[i].Surface(), {columns[i].left, row, columns[i].right, row + 1}, weights[i]);
    }
  }
  TestImage<> out = {kWidth, std::vector<uint32_t>(kWidth * kHeight)};
  buffer.Resolve(out.Surface(), {0, 0, kWidth, kHeight}, total);
  return out.pixels;
}

// Whole weights are summed as counts until a weight that is not whole, or so many that the counts could overflow: the
// picture must be the same as if floats had been summed all along, on every instruction set. The counts leave out
// each row's background, which must come back whatever the passes add.
TEST(AccumulationBuffer, CountsAndFloatsGiveTheSameSums) {
  struct Case {
    const char* name;
    size_t passes;
    float (*weight)(size_t pass);
    uint32_t backgroundShare = 0;  ///< Out of 4, how many pixels show the background of their row.
    Columns (*columns)(size_t pass) = [](size_t) { return Columns{}; };
  };
  const Case cases[] = {
      {"ones", 12, [](size_t) { return 1.0f; }},
      {"whole", 9, [](size_t pass) { return static_cast<float>(pass % 4); }},
      {"a fraction late", 12, [](size_t pass) { return pass == 10 ? 0.7f : 1.0f; }},
      {"more than counts hold", 600, [](size_t) { return 1.0f; }},
      {"a large whole weight", 3, [](size_t pass) { return pass == 1 ? 1000.0f : 2.0f; }},
      {"mostly background", 12, [](size_t pass) { return static_cast<float>(pass % 3); }, 3},
      {"all background, then a fraction", 5, [](size_t pass) { return pass == 3 ? 0.5f : 1.0f; }, 4},
      {"background, with columns that change", 6, [](size_t) { return 1.0f; }, 3,
       [](size_t pass) {
         return pass == 2 ? Columns{3, 11} : Columns{};
       }},
  };
  std::mt19937 random(7);
  for (const Case& c : cases) {
    std::vector<TestImage<>> frames;
    std::vector<float> weights;
    std::vector<Columns> columns;
    float total = 0;
    const uint32_t backgrounds[kHeight] = {0x11223344, 0xFFFFFFFF, 0};
    for (size_t pass = 0; pass < c.passes; ++pass) {
      frames.push_back({kWidth, std::vector<uint32_t>(kWidth * kHeight)});
      for (size_t i = 0; i < frames.back().pixels.size(); ++i) {
        const bool isBackground = random() % 4 < c.backgroundShare;
        frames.back().pixels[i] = isBackground ? backgrounds[i / kWidth] : static_cast<uint32_t>(random());
      }
      weights.push_back(c.weight(pass));
      columns.push_back(c.columns(pass));
      total += weights.back();
    }
    const std::vector<uint32_t> expected = Expected(frames, weights, columns, total);
    for (int64_t targets = hwy::SupportedTargets(); targets != 0; targets &= targets - 1) {
      hwy::SetSupportedTargetsForTest(targets);
      hwy::GetChosenTarget().Update(targets);
      EXPECT_EQ(Accumulate(frames, weights, columns, total), expected)
          << c.name << " on " << hwy::TargetName(targets & -targets);
    }
    hwy::SetSupportedTargetsForTest(0);
  }
}

TEST(AccumulationBuffer, ClearingStartsAfreshAfterFloats) {
  TestImage<> frame = {kWidth, std::vector<uint32_t>(kWidth * kHeight, 0x10203040)};
  TestImage<> out = {kWidth, std::vector<uint32_t>(kWidth * kHeight)};
  raster::BandWorkers bands(2);
  AccumulationBuffer buffer(bands);
  buffer.Add(frame.Surface(), {0, 0, kWidth, kHeight}, 0.5f);
  buffer.Clear();
  buffer.Add(frame.Surface(), {0, 1, kWidth, 2}, 1);
  buffer.Add(frame.Surface(), {0, 1, kWidth, 2}, 1);
  buffer.Resolve(out.Surface(), {0, 0, kWidth, kHeight}, 2);
  EXPECT_EQ(out.pixels[0], 0u) << "was cleared";
  EXPECT_EQ(out.pixels[kWidth], 0x10203040u);
}

}  // namespace
}  // namespace dioramix::testing
