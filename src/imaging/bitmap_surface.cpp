/*
 * Creates, replaces and paints the bitmap behind an image. The bitmap changes only in `AttachDib`,
 * which `Create`, `Free` and `MakeSurfaceFromDib` go through; it resets the painted rectangle but
 * leaves the offset and the color.
 */
#include "imaging/bitmap_surface.h"

#include "imaging/window_dc.h"
#include "platform/screen.h"
#include "platform/window.h"

namespace dioramix {

ResultCode BitmapSurface::Create(int32_t width, int32_t height, int32_t depth, uint32_t flags, WindowHandle) {
  const bool likeScreen16 = depth == 0 && GetScreenBitDepth() == 16;
  const int32_t bitsPerPixel = depth != 0 ? depth : likeScreen16 ? 16 : 32;
  // A bitmap that already fits is kept with its pixels, so a caller that needs a blank image must
  // clear it.
  if (bitmap_ && bitmap_->IsValid() && GetWidth() == width && GetHeight() == height && GetDepth() == bitsPerPixel) {
    return kOk;
  }

  Free();
  const bool plain = bitsPerPixel == 8;
  const bool topDown = !plain || (flags & kTopDown) != 0;
  AttachDib(DibBitmap::Make(width, height, likeScreen16 ? DibBitmap::kScreenDepth : bitsPerPixel, topDown, !plain));
  return IsReady();
}

void BitmapSurface::AttachDib(std::unique_ptr<DibBitmap> dib) {
  // The context is part of the old bitmap, which the next line destroys.
  dc_ = nullptr;
  bitmap_ = std::move(dib);
  rect_ = GetBounds();
}

ResultCode BitmapSurface::SetColorRGB(uint32_t rgb) {
  const auto unit = [](uint32_t channel) { return static_cast<float>(channel) * (1.0f / 255); };
  return SetColor({unit(RedOf(rgb)), unit(GreenOf(rgb)), unit(BlueOf(rgb))});
}

ResultCode BitmapSurface::PaintToWindow(WindowHandle window) {
  if (!bitmap_) return kNoBitmap;
  PaintToDC(WindowDC(window));
  WindowPresent(window, rect_.Translated(offset_.x, offset_.y));
  return kOk;
}

ResultCode BitmapSurface::PaintToDC(const DeviceContext& dc) {
  // The rectangle picks the source pixels and, moved by the offset, their place: columns 10 to 20
  // with an offset of 5 land at 15 to 25.
  if (bitmap_) bitmap_->Draw(dc, rect_.Translated(offset_.x, offset_.y), rect_);
  return IsReady();
}

ResultCode BitmapSurface::GetDC() {
  if (!bitmap_) return kNoBitmap;
  dc_ = bitmap_->GetDC();
  return dc_ ? kOk : kNoDeviceContext;
}

ResultCode BitmapSurface::ReleaseDC() {
  if (bitmap_) bitmap_->ReleaseDC();
  return IsReady();
}

ComPtr<IRasterizer> MakeSurfaceFromDib(std::unique_ptr<DibBitmap> dib) {
  if (!dib || !dib->IsValid()) return nullptr;
  ComPtr<BitmapSurface> surface = MakeObject<BitmapSurface>();
  surface->AttachDib(std::move(dib));
  return surface;
}

}  // namespace dioramix
