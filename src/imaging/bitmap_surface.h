/*
 * Holds an image as a bitmap it owns, with a rectangle, an offset and a color, and offers it both
 * as a rasterizer and as a taker of finished bitmaps. Everything hangs on `bitmap_`: while it is
 * null, the sizes read as 0 and the setters store nothing and answer `kNoBitmap`.
 */
#pragma once

#include <memory>

#include "component/component_object.h"
#include "imaging/dib_bitmap.h"
#include "imaging/rasterizer_interface.h"

namespace dioramix {

// Lets code that holds an image by interface hand it a ready bitmap. Ownership passes with the
// pointer, so the caller is left with no pixels of its own.
class IDibAttach : public virtual IUnknown {
 public:
  static constexpr Guid kId{"970A2B3C-0424-4D02-AB88-79E2842B1369"};

  /// Replaces the image's bitmap; null leaves it without pixels.
  virtual void AttachDib(std::unique_ptr<DibBitmap> dib) = 0;
};

/// An image in a `DibBitmap` of its own.
class BitmapSurface final : public Implements<BitmapSurface, IRasterizer, IDibAttach> {
 public:
  ResultCode Create(int32_t width, int32_t height, int32_t depth, uint32_t flags = 0,
                    WindowHandle window = WindowHandle::None) override;
  void Free() override { AttachDib(nullptr); }
  void AttachDib(std::unique_ptr<DibBitmap> dib) override;

  int32_t GetWidth() const override { return bitmap_ ? bitmap_->Surface().width : 0; }
  int32_t GetHeight() const override { return bitmap_ ? bitmap_->Surface().height : 0; }
  int32_t GetDepth() const override { return bitmap_ ? bitmap_->Surface().bitsPerPixel : 0; }

  // Locking takes hold of nothing; both calls only tell whether there is a bitmap.
  ResultCode Lock() override { return IsReady(); }
  ResultCode Unlock() override { return IsReady(); }
  // The description belongs to the bitmap, so it must be fetched again after the bitmap is
  // replaced or freed.
  const SurfaceDesc* GetSurfaceDesc() const override { return bitmap_ ? &bitmap_->Surface() : nullptr; }

  ResultCode SetRect(const Rect& rect) override { return Store(rect_, rect); }
  Rect GetRect() const override { return rect_; }
  ResultCode SetOffset(int32_t x, int32_t y) override { return Store(offset_, {x, y}); }
  ResultCode SetColorRGB(uint32_t rgb) override;
  ResultCode SetColor(Point3 color) override { return Store(color_, color); }
  Point3 GetColor() const { return color_; }

  ResultCode PaintToWindow(WindowHandle window) override;
  ResultCode PaintToDC(const DeviceContext& dc) override;

  ResultCode GetDC() override;
  DeviceContext* GetHDC() const override { return dc_; }
  ResultCode ReleaseDC() override;

 private:
  ResultCode IsReady() const { return bitmap_ ? kOk : kNoBitmap; }

  template <class T>
  ResultCode Store(T& field, const T& value) {
    // A value set while there is no bitmap is dropped, not kept for later, so `Create` or
    // `AttachDib` comes first.
    if (bitmap_) field = value;
    return IsReady();
  }

  std::unique_ptr<DibBitmap> bitmap_;
  DeviceContext* dc_ = nullptr;  ///< Part of the bitmap.
  Rect rect_;
  Point offset_;
  Point3 color_;
};

/// An image that takes the bitmap over; null for a null or invalid one.
ComPtr<IRasterizer> MakeSurfaceFromDib(std::unique_ptr<DibBitmap> dib);

}  // namespace dioramix
