/*
 * Allocates a zeroed pixel block and describes it by a SurfaceDesc, from which drawing and the
 * device context work. Create releases the old state before it checks its arguments, so a failure
 * leaves an invalid bitmap. The context holds its own copy of the descriptor and must not outlive
 * the pixels, so Free resets it as well.
 */
#include "imaging/dib_bitmap.h"

#include "imaging/pixel_format.h"
#include "imaging/window_dc.h"

namespace dioramix {
namespace {

constexpr bool IsSupportedDepth(int32_t bits) {
  return bits == 1 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

std::unique_ptr<DibBitmap> DibBitmap::Make(int32_t width, int32_t height, int32_t bitsPerPixel, bool topDown,
                                           bool inDibSection) {
  auto bitmap = std::make_unique<DibBitmap>(width, height, bitsPerPixel, topDown, inDibSection);
  return bitmap->IsValid() ? std::move(bitmap) : nullptr;
}

DibBitmap::DibBitmap(int32_t width, int32_t height, int32_t bitsPerPixel, bool topDown, bool inDibSection) {
  Create(width, height, bitsPerPixel, topDown, inDibSection);
}

bool DibBitmap::Create(int32_t width, int32_t height, int32_t bitsPerPixel, bool topDown, bool inDibSection) {
  Free();
  FormatCode formatCode = FormatCode::None;
  if (bitsPerPixel == kScreenDepth) {
    bitsPerPixel = GetScreenBitDepth();
    if (bitsPerPixel == 16) formatCode = FormatCodeOf(ProbeScreenPixelFormat());
  }
  const int32_t minSide = inDibSection ? 1 : 0;
  // These limits must come before the pitch: they hold its int32_t product to 2^20 * 32 = 2^25.
  if (width < minSide || height < minSide || width > kMaxSide || height > kMaxSide) return false;
  if (!IsSupportedDepth(bitsPerPixel)) return false;

  // Rounds up to whole 32-bit words: 3 pixels of 24 bits make (72 + 31) / 32 * 4 = 12 bytes.
  const auto pitch = static_cast<uint32_t>((width * bitsPerPixel + 31) / 32 * 4);
  const uint64_t bytes = uint64_t{pitch} * static_cast<uint64_t>(height);
  if (bytes > kMaxBytes) return false;
  pixels_.reset(static_cast<uint8_t*>(MemAlloc(bytes, true)));
  if (!pixels_) return false;

  inDibSection_ = inDibSection;
  surface_.Init(pixels_.get(), pitch, width, height, bitsPerPixel, topDown, formatCode);
  return true;
}

void DibBitmap::Free() {
  dc_ = {};
  dcUseCount_ = 0;
  inDibSection_ = false;
  surface_.Clear();
  pixels_.reset();
}

bool DibBitmap::Draw(const DeviceContext& dc, const OptionalRect& dstRect, const OptionalRect& srcRect) const {
  return dc.StretchBlit(dstRect.value_or(GetRect()), surface_, srcRect.value_or(GetRect()));
}

DeviceContext* DibBitmap::GetDC() {
  if (!inDibSection_) return nullptr;
  // Nested calls share the tools and clip set so far; only the first gets fresh ones.
  if (dcUseCount_++ == 0) dc_ = DeviceContext(surface_);
  return &dc_;
}

bool DibBitmap::ReleaseDC() {
  // Keeps the unsigned count from wrapping, also after Free has set it to 0.
  if (dcUseCount_ == 0) return false;
  if (--dcUseCount_ == 0) dc_ = {};
  return true;
}

}  // namespace dioramix
