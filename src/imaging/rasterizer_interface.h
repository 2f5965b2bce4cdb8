#pragma once

#include <cstdint>

#include "component/unknown.h"
#include "imaging/surface_desc.h"
#include "platform/window_message.h"

namespace dioramix {

class DeviceContext;

/// A 2D image that components hand to each other. Without pixels, operations answer `kNoBitmap` and getters zero or
/// null.
class IRasterizer : public virtual IUnknown {
 public:
  static constexpr Guid kId{"258B1FA0-9895-11D3-869E-0050048D50A3"};

  static constexpr ResultCode kNoBitmap = -1;
  /// Not a failure code: compare the result of `GetDC` with `kOk`.
  static constexpr ResultCode kNoDeviceContext = 1;

  /// The flag of `Create` for a top-down 8-bit image; other depths always are.
  static constexpr uint32_t kTopDown = 0x400;

  /// Makes zeroed pixels, unless the size and depth are already these. A depth of 0 suits the screen. On failure the
  /// old pixels are gone too. `window` is where the image will be shown, if that is known.
  virtual ResultCode Create(int32_t width, int32_t height, int32_t depth, uint32_t flags = 0,
                            WindowHandle window = WindowHandle::None) = 0;
  virtual void Free() = 0;

  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;
  virtual int32_t GetDepth() const = 0;  ///< Bits per pixel.
  Rect GetBounds() const { return Rect::FromSize(GetWidth(), GetHeight()); }

  /// Bracket access to the pixels.
  virtual ResultCode Lock() = 0;
  virtual ResultCode Unlock() = 0;

  /// Valid until the pixels are replaced or freed.
  virtual const SurfaceDesc* GetSurfaceDesc() const = 0;

  /// The part that painting copies; all of a new image.
  virtual ResultCode SetRect(const Rect& rect) = 0;
  virtual Rect GetRect() const = 0;

  /// Painting puts the rectangle at its own place, moved by this.
  virtual ResultCode SetOffset(int32_t x, int32_t y) = 0;

  /// A colour that travels with the image: 0x00RRGGBB, or channels of 0..1.
  virtual ResultCode SetColorRGB(uint32_t rgb) = 0;
  virtual ResultCode SetColor(Point3 color) = 0;

  virtual ResultCode PaintToWindow(WindowHandle window) = 0;
  virtual ResultCode PaintToDC(const DeviceContext& dc) = 0;

  /// Opens a device context on the pixels, which `GetHDC` gives until `ReleaseDC`. 8-bit images have none.
  virtual ResultCode GetDC() = 0;
  virtual DeviceContext* GetHDC() const = 0;
  virtual ResultCode ReleaseDC() = 0;
};

}  // namespace dioramix
