#pragma once

#include <span>

#include "imaging/surface_desc.h"

namespace dioramix {

/// Row `y`, counted from the top, of a surface whose pixels have the size of `Pixel`. Not checked.
template <class Pixel = uint32_t>
std::span<Pixel> RowOf(const SurfaceDesc& surface, int32_t y) {
  return {surface.Row<Pixel>(y), static_cast<size_t>(surface.width)};
}

/// Calls `action(Pixel&)` in reading order.
template <class Pixel = uint32_t, class Action>
void ForEachPixel(const SurfaceDesc& surface, Action action) {
  for (int32_t y = 0; y < surface.height; ++y) {
    for (Pixel& pixel : RowOf<Pixel>(surface, y)) action(pixel);
  }
}

}  // namespace dioramix
