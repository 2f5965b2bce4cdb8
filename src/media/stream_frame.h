#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>

#include "component/component_object.h"
#include "imaging/dib_bitmap.h"

namespace dioramix {

/// One decoded picture, in the top-left corner of a bitmap that may be larger.
struct KLRStreamFrame {
  /// As a flag of IMediaSink::CreateFrame and in `format`: the alpha channel counts.
  static constexpr uint16_t kHasAlpha = 0x100;

  DibBitmap bitmap;    ///< 0xAARRGGBB, top-down.
  int32_t width = 0;   ///< Of the picture, as requested.
  int32_t height = 0;  ///< Likewise.
  uint32_t format = 0;

  bool HasAlpha() const { return (format & kHasAlpha) != 0; }

  /// The part of the bitmap that holds the picture.
  SurfaceDesc GetPicture() const { return bitmap.Surface().SubRect(Rect::FromSize(width, height)); }
};

/// Where a reader gets the frames that it decodes into.
class IMediaSink : public virtual IUnknown {
 public:
  static constexpr Guid kId{"8E7C5E15-7DBF-11D3-A5C2-00105AE20BF6"};

  /// A frame of zeros. kOutOfMemory, and null, when it cannot be had.
  virtual ResultCode CreateFrame(int32_t width, int32_t height, uint16_t flags,
                                 std::unique_ptr<KLRStreamFrame>& frame) = 0;

  /// The `format` of such a frame: its bits per pixel in the low byte, and KLRStreamFrame::kHasAlpha.
  virtual uint32_t GetFrameFormat(int32_t width, int32_t height, uint16_t flags) = 0;
};

class KLRFrameAllocator : public Implements<KLRFrameAllocator, IMediaSink> {
 public:
  /// In pixels. Sizes come from files, so larger ones are refused.
  static constexpr int32_t kMaxSide = 16384;

  /// With `powerOfTwo`, the sides of each bitmap are rounded up.
  explicit KLRFrameAllocator(bool powerOfTwo = true) : powerOfTwo_(powerOfTwo) {}

  ResultCode CreateFrame(int32_t width, int32_t height, uint16_t flags,
                         std::unique_ptr<KLRStreamFrame>& frame) override;
  uint32_t GetFrameFormat(int32_t width, int32_t height, uint16_t flags) override;

 private:
  const bool powerOfTwo_;
};

/// The smallest power of two that is not below `side`, which is at most 2^30; 1 for 1 or less.
/// Inline, since the readers of a host's own use it too.
inline int32_t RoundUpToPowerOfTwo(int32_t side) {
  return static_cast<int32_t>(std::bit_ceil(static_cast<uint32_t>(std::max(side, 1))));
}

}  // namespace dioramix
