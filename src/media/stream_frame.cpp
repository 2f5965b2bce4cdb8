/*
 * Makes the frames that readers decode into, keeping the requested picture size apart from the
 * bitmap size.
 */
#include "media/stream_frame.h"

#include <utility>

namespace dioramix {
namespace {

constexpr int32_t kFrameDepth = 32;

}  // namespace

ResultCode KLRFrameAllocator::CreateFrame(int32_t width, int32_t height, uint16_t flags,
                                          std::unique_ptr<KLRStreamFrame>& frame) {
  frame.reset();
  if (width > kMaxSide || height > kMaxSide) return kOutOfMemory;

  // A 300x200 picture gets a 512x256 bitmap, while `width` and `height` stay 300 and 200. The size
  // limit is itself a power of two, so rounding cannot exceed it.
  const auto allocated = [this](int32_t side) { return powerOfTwo_ ? RoundUpToPowerOfTwo(side) : side; };
  auto made = std::make_unique<KLRStreamFrame>();
  if (!made->bitmap.Create(allocated(width), allocated(height), kFrameDepth, /*topDown=*/true)) return kOutOfMemory;
  made->width = width;
  made->height = height;
  made->format = GetFrameFormat(width, height, flags);
  frame = std::move(made);
  return kOk;
}

uint32_t KLRFrameAllocator::GetFrameFormat(int32_t, int32_t, uint16_t flags) {
  // Other flags are dropped: 0x100 gives 0x120.
  return (flags & KLRStreamFrame::kHasAlpha) | kFrameDepth;
}

}  // namespace dioramix
