#pragma once

#include <cstdint>
#include <memory>

#include "foundation/result.h"
#include "imaging/dib_bitmap.h"

namespace dioramix {

/// Anti-aliases whatever is drawn in white on a 1-bit canvas four times as wide and high, by reducing each 4 x 4 block
/// to a coverage. Call `Begin`, draw, `EndDraw`, `BuildMask`; a renderer can be used again.
class AATextRenderer {
 public:
  static constexpr int32_t kSamplesPerSide = 4;
  static constexpr int64_t kMaxPixels = 1 << 26;

  static constexpr ResultCode kNoCanvas = -1;
  static constexpr ResultCode kWrongSize = -3;

  /// Clears a canvas for a mask of this size, raised to even numbers. Null for an empty or excessive size.
  DeviceContext* Begin(int32_t width, int32_t height);

  /// Ends the use of the context that `Begin` gave.
  bool EndDraw();

  /// In samples.
  Rect GetCanvasRect() const { return {0, 0, kSamplesPerSide * width_, kSamplesPerSide * height_}; }

  /// Writes the coverage (0 for no ink) to the top left of an 8-bit surface and clears the rest; null means the
  /// renderer's own mask. `kNoCanvas`, `kWrongSize` or `kOutOfMemory`.
  ResultCode BuildMask(const SurfaceDesc* destination = nullptr);

  /// Gives up the renderer's own mask.
  std::unique_ptr<DibBitmap> TakeMask() { return std::move(mask_); }

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::unique_ptr<DibBitmap> canvas_;
  std::unique_ptr<DibBitmap> mask_;
};

}  // namespace dioramix
