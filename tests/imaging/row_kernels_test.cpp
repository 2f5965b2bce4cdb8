/*
 * Holds the vectorized row kernels to the exact bits of the scalar ones. RunAll sends seeded noise
 * through each kernel and collects the touched buffers in one vector; the test compares these
 * vectors for each instruction set, over many row lengths and weights. The kernels run in sequence
 * on shared buffers, so an early difference can carry into later results.
 */
#include "imaging/row_kernels.h"

#include <hwy/targets.h>

#include "imaging/pixel_math.h"
#include "test_image.h"

namespace dioramix::testing {
namespace {

TEST(BlendPixel, IsTheRuleOnEachChannel) {
  std::mt19937 random(1);
  // i % 257 covers the weights 0 to 256, both ends included.
  for (int32_t i = 0; i < 20000; ++i) {
    const auto from = static_cast<uint32_t>(random());
    const auto to = static_cast<uint32_t>(random());
    ASSERT_EQ(BlendPixel(from, to, i % 257), ReferenceBlend(from, to, i % 257));
    ASSERT_EQ(BlendChannel(from & 0xFF, to & 0xFF, i % 257), ReferenceBlend(from, to, i % 257) & 0xFF);
  }
}

/// Everything that the kernels write for a row of `count` elements, which starts at an odd offset and ends with its
/// block.
std::vector<uint32_t> RunAll(const RowKernels& kernels, int32_t count, uint32_t weight) {
  const auto n = static_cast<size_t>(count);
  Image32 dst = Image32::Noise(count + 1, 1, 1);
  Image32 src = Image32::Noise(count + 3, 1, 2);
  Image16 words = Image16::Noise(count + 6, 1, 3);
  Image16 smoothed = Image16::Noise(count, 1, 4);
  Image8 bytes = Image8::Noise(count + 1, 1, 5);
  Image<int16_t> states = Image<int16_t>::Noise(count, 1, 6);
  uint32_t* out = &dst.At(1, 0);
  const uint32_t* in = &src.At(3, 0);
  // Weight 256 gives 256 * 127 + 255 = 32767, the largest value that int16_t holds.
  const auto coefficient = static_cast<int16_t>(weight * 127 + 255);

  std::vector<uint32_t> results;
  // Whole images are kept, including the elements before the row, so a stray write in front of it
  // shows up as a difference.
  const auto keep = [&](const auto& image) { results.insert(results.end(), image.pixels.begin(), image.pixels.end()); };
  kernels.blend(out, out, in, n, weight);
  keep(dst);
  kernels.blendToColor(out, 0x80FF0133, n, weight);
  keep(dst);
  for (const bool invert : {false, true}) {
    dst = Image32::Noise(count + 1, 1, 7);
    // The assignment above replaces the pixel storage, so the old pointer must not be used any
    // more.
    out = &dst.At(1, 0);
    kernels.blendByAlpha(out, in, n, weight, invert);
    keep(dst);
  }
  for (const uint32_t step : {weight * 0x1000, weight * 0x2000, weight * 0x2FFF}) {
    // The row reaches from pixel 0 to the right neighbour of the last position, hence the + 2. A
    // kernel that reads further leaves the allocation.
    Image32 narrow =
        Image32::Noise(static_cast<int32_t>((0xF1234 + (n - 1) * step) >> kPositionFractionBits) + 2, 1, 8);
    kernels.interpolate(out, narrow.pixels.data(), n, 0xF1234, step);
    keep(dst);
  }
  const auto maxLength = static_cast<int32_t>(weight % 13 + 1);
  std::vector<int32_t> firsts, lengths;
  // Builds adjoining runs whose lengths cycle from 1 to maxLength: for 5 runs and a maximum of 3,
  // the lengths are 1, 2, 3, 1, 2 and the starts 0, 1, 3, 6, 7.
  for (int32_t i = 0; i < count; ++i) {
    firsts.push_back(i == 0 ? 0 : firsts.back() + lengths.back());
    lengths.push_back(i % maxLength + 1);
  }
  Image32 bright = Image32::Noise(firsts.back() + lengths.back(), 1, 9);
  // Forcing high bits on makes the channel sums large, so a sum that is too narrow would overflow.
  for (uint32_t& pixel : bright.pixels) pixel |= 0xF0FF00F8;
  kernels.average(out, bright.pixels.data(), firsts.data(), lengths.data(), n, maxLength);
  keep(dst);
  kernels.decayAlong(out, 1, n, coefficient);
  keep(dst);
  // Starting at element 3 of count + 6 leaves three readable neighbours on either side, matching
  // the last argument.
  kernels.smooth(smoothed.pixels.data(), &words.At(3, 0), n, 3);
  keep(smoothed);
  kernels.decay(states.pixels.data(), &bytes.At(1, 0), &bytes.At(1, 0), n, coefficient,
                static_cast<int16_t>(weight * 99));
  keep(states);
  keep(bytes);
  kernels.widen(&words.At(6, 0), &bytes.At(1, 0), n);
  keep(words);
  kernels.narrow(&bytes.At(1, 0), smoothed.pixels.data(), n);
  keep(bytes);
  return results;
}

TEST(RowKernels, EveryInstructionSetGivesTheScalarBits) {
  for (const int64_t target : hwy::SupportedAndGeneratedTargets()) {
    // The baseline targets stay enabled beside the one under test, so that dispatch still has a
    // fallback.
    hwy::SetSupportedTargetsForTest(target | HWY_SCALAR | HWY_EMU128);
    for (int32_t count = 1; count < 70; count += 2) {
      for (const uint32_t weight : {0, 1, 10, 77, 128, 255, 256}) {
        EXPECT_EQ(RunAll(BestKernels(), count, weight), RunAll(ScalarKernels(), count, weight))
            << hwy::TargetName(target) << ", " << count << " elements, weight " << weight;
      }
    }
  }
  // Zero returns Highway to normal detection; otherwise later tests in the process would stay on
  // the last target. The checks above use EXPECT, so a mismatch does not skip this reset.
  hwy::SetSupportedTargetsForTest(0);
}

}  // namespace
}  // namespace dioramix::testing
