#pragma once

#include <cstdint>
#include <memory>

#include "foundation/memory.h"
#include "imaging/device_context.h"

namespace dioramix {

/// A bitmap that owns its pixels, which count as accounted memory. Rows are padded to four bytes.
class DibBitmap {
 public:
  /// As `bitsPerPixel`: whatever the screen has.
  static constexpr int32_t kScreenDepth = 0;

  // Sizes come from scenes, so larger ones are refused before the allocator is asked.
  static constexpr int32_t kMaxSide = 1 << 20;
  static constexpr uint64_t kMaxBytes = 1 << 30;

  /// A valid bitmap made by `Create`, or null.
  static std::unique_ptr<DibBitmap> Make(int32_t width, int32_t height, int32_t bitsPerPixel, bool topDown,
                                         bool inDibSection = false);

  DibBitmap() = default;

  /// Calls `Create`; see `IsValid` for the outcome.
  DibBitmap(int32_t width, int32_t height, int32_t bitsPerPixel, bool topDown, bool inDibSection = false);
  DibBitmap(const DibBitmap&) = delete;
  DibBitmap& operator=(const DibBitmap&) = delete;

  /// Replaces the pixels by zeroed ones of 1, 8, 16, 24 or 32 bits. Only a bitmap `inDibSection` has a device context,
  /// and it cannot be empty. False, leaving the bitmap invalid, for another depth and a negative or excessive size.
  bool Create(int32_t width, int32_t height, int32_t bitsPerPixel, bool topDown, bool inDibSection = false);
  void Free();

  bool IsValid() const { return surface_.valid; }
  const SurfaceDesc& Surface() const { return surface_; }
  Rect GetRect() const { return surface_.GetBounds(); }

  /// Copies `srcRect` over `dstRect` of the context, scaling to the nearest pixel. Both default to the bitmap's own
  /// rectangle. False for an invalid bitmap.
  bool Draw(const DeviceContext& dc, const OptionalRect& dstRect, const OptionalRect& srcRect) const;

  /// The bitmap's one device context; null unless it is `inDibSection`. Calls are counted: the context draws until the
  /// last `ReleaseDC`, or until the pixels are freed.
  DeviceContext* GetDC();

  /// False when no `GetDC` is outstanding.
  bool ReleaseDC();

 private:
  MemBlock<uint8_t> pixels_;
  SurfaceDesc surface_;
  bool inDibSection_ = false;
  uint32_t dcUseCount_ = 0;
  DeviceContext dc_;
};

}  // namespace dioramix
