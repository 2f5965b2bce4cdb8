#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "imaging/surface_desc.h"

namespace dioramix::raster {

/// Fills `rect`, which lies inside the surface, with a value of the size of its pixels.
template <class Pixel>
void FillPixels(const SurfaceDesc& surface, const Rect& rect, Pixel value) {
  if (rect.IsEmpty()) return;
  const auto width = static_cast<size_t>(rect.Width());
  Pixel* const first = surface.Row<Pixel>(rect.top) + rect.left;
  std::fill_n(first, width, value);
  for (int32_t y = rect.top + 1; y < rect.bottom; ++y) {
    std::memcpy(surface.Row<Pixel>(y) + rect.left, first, width * sizeof(Pixel));
  }
}

/// Owns a top-down surface of 32-bit pixels or depths.
template <class Pixel>
class PlaneBuffer {
 public:
  static_assert(sizeof(Pixel) == 4);

  /// A new size starts with zeros.
  void Resize(int32_t width, int32_t height) {
    if (ResizeUnset(width, height)) FillPixels(surface_, surface_.GetBounds(), Pixel{});
  }

  /// Answers whether the size is new, which leaves the pixels unset: fresh memory costs most where it is first
  /// written, and the owner may share that out.
  bool ResizeUnset(int32_t width, int32_t height) {
    if (width == surface_.width && height == surface_.height) return false;
    pixels_ = std::make_unique_for_overwrite<Pixel[]>(static_cast<size_t>(width) * static_cast<size_t>(height));
    surface_.Init(pixels_.get(), static_cast<uint32_t>(width) * sizeof(Pixel), width, height, 32);
    return true;
  }

  const SurfaceDesc& Surface() const { return surface_; }
  /// The pixels, row after row, with nothing between.
  std::span<std::byte> Bytes() const {
    return {reinterpret_cast<std::byte*>(pixels_.get()), surface_.pitch * static_cast<size_t>(surface_.height)};
  }

 private:
  std::unique_ptr<Pixel[]> pixels_;
  SurfaceDesc surface_;
};

}  // namespace dioramix::raster
