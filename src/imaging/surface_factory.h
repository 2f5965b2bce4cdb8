/*
 * Offers the creation of bitmaps and canvases through a component interface, so that a caller can
 * obtain both without constructing them itself. Each call hands over a new object that the caller
 * owns.
 */
#pragma once

#include <memory>

#include "component/component_object.h"
#include "imaging/dib_bitmap.h"

namespace dioramix {

/// Makes bitmaps and canvases for outside components, which receive it as the service 'ofsc'.
class ISurfaceFactory : public virtual IUnknown {
 public:
  static constexpr Guid kId{"F8813E6B-095D-11D5-8409-444553540001"};

  /// The caller tests `DibBitmap::IsValid`.
  virtual std::unique_ptr<DibBitmap> CreateSurface(int32_t width, int32_t height, int32_t bitsPerPixel, bool topDown,
                                                   bool inDibSection) = 0;
  virtual std::unique_ptr<PixelCanvas> CreateCanvas() = 0;
};

class SurfaceFactory final : public Implements<SurfaceFactory, ISurfaceFactory> {
 public:
  std::unique_ptr<DibBitmap> CreateSurface(int32_t width, int32_t height, int32_t bitsPerPixel, bool topDown,
                                           bool inDibSection) override {
    // This calls the constructor and not `DibBitmap::Make`, so the pointer is not null even when
    // the bitmap is unusable, and a null check cannot replace `IsValid`.
    return std::make_unique<DibBitmap>(width, height, bitsPerPixel, topDown, inDibSection);
  }
  std::unique_ptr<PixelCanvas> CreateCanvas() override { return std::make_unique<PixelCanvas>(); }
};

}  // namespace dioramix
