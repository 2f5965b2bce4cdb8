/*
 * Turns a one-bit canvas into an 8-bit coverage mask, sixteen samples to a mask pixel. `Begin`
 * makes or reuses the canvas, blanks it and lends its context for drawing; `BuildMask` then counts
 * the blank samples of each block by table and looks up the coverage. Bitmaps are reused while
 * they are large enough, so `BuildMask` goes by the canvas's size, which can exceed the one last
 * asked for.
 */
#include "imaging/aa_text_renderer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "foundation/numeric.h"

namespace dioramix {
namespace {

/// White is index 0 of the canvas's grey ramp, so a set bit is a sample without ink.
constexpr uint8_t kEightEmptySamples = 0xFF;

constexpr uint8_t kNibbleBitCount[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

/// By the number of empty samples in a block. The curve thins the edges of strokes.
constexpr auto kCoverage = [] {
  // Sixteen empty samples give 256, held to 255, so coverage 0; eight give 128 / 0.8333 + 0.5 =
  // 154, so coverage 101 where a straight line would give about 127.
  std::array<uint8_t, 17> table{};
  for (size_t count = 0; count < table.size(); ++count) {
    const double empty = static_cast<double>(count) / 16;
    const int32_t background = Truncate(256 * empty / (1 - (1 - empty) * 0.3333334) + 0.5);
    table[count] = static_cast<uint8_t>(255 - std::min(background, 255));
  }
  return table;
}();

/// Keeps a bitmap that is large enough.
bool EnsureDib(std::unique_ptr<DibBitmap>& slot, int32_t width, int32_t height, int32_t bitsPerPixel) {
  if (slot && slot->Surface().width >= width && slot->Surface().height >= height) return true;
  slot.reset();
  slot = DibBitmap::Make(width, height, bitsPerPixel, true, bitsPerPixel != 8);
  return slot != nullptr;
}

/// Each column of canvas bytes gives two pixels.
void ReduceRow(const SurfaceDesc& canvas, int32_t y, int32_t width, uint8_t* out) {
  const uint8_t* top = canvas.Row(y * AATextRenderer::kSamplesPerSide);
  for (int32_t column = 0; column < width / 2; ++column) {
    size_t left = 0;
    size_t right = 0;
    for (int32_t row = 0; row < AATextRenderer::kSamplesPerSide; ++row) {
      // A byte holds eight samples of one row: the high four belong to the left pixel, the low
      // four to the right.
      const uint8_t samples = top[row * canvas.rowStep + column];
      left += kNibbleBitCount[samples >> 4];
      right += kNibbleBitCount[samples & 15];
    }
    *out++ = kCoverage[left];
    *out++ = kCoverage[right];
  }
}

}  // namespace

DeviceContext* AATextRenderer::Begin(int32_t width, int32_t height) {
  width_ = height_ = 0;
  if (width <= 0 || height <= 0 || int64_t{width} * height > kMaxPixels) return nullptr;
  // `ReduceRow` makes pixels in pairs, so an odd width would lose its last column: 5 becomes 6.
  width += width % 2;
  height += height % 2;
  if (!EnsureDib(canvas_, kSamplesPerSide * width, kSamplesPerSide * height, 1)) return nullptr;

  width_ = width;
  height_ = height;
  const SurfaceDesc& canvas = canvas_->Surface();
  // Blanks the whole canvas, even beyond the size asked for, since `BuildMask` reduces all of it.
  std::memset(canvas.bits, kEightEmptySamples, size_t{canvas.pitch} * static_cast<size_t>(canvas.height));
  return canvas_->GetDC();
}

bool AATextRenderer::EndDraw() { return canvas_ && canvas_->ReleaseDC(); }

ResultCode AATextRenderer::BuildMask(const SurfaceDesc* destination) {
  if (!canvas_) return kNoCanvas;
  const SurfaceDesc& canvas = canvas_->Surface();
  const int32_t width = canvas.width / kSamplesPerSide;
  const int32_t height = canvas.height / kSamplesPerSide;
  if (!destination) {
    if (!EnsureDib(mask_, width, height, 8)) return kOutOfMemory;
    destination = &mask_->Surface();
  }
  if (destination->bitsPerPixel != 8 || destination->width < width || destination->height < height) return kWrongSize;

  PixelCanvas().FillRect(*destination, {}, 0);
  for (int32_t y = 0; y < height; ++y) ReduceRow(canvas, y, width, destination->Row(y));
  return kOk;
}

}  // namespace dioramix
