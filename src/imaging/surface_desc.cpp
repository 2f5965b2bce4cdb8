/*
 * Fills in pixel descriptors and derives views that share the same memory, without copying pixels.
 * The stored fields give the lowest address and an unsigned pitch; `UpdateDerived` turns them into
 * the top row and a signed step, so that `Row` needs no case for the direction.
 */
#include "imaging/surface_desc.h"

#include <algorithm>
#include <cstdlib>

namespace dioramix {

void SurfaceDesc::Set(void* newBits, uint32_t newPitch, int32_t newWidth, int32_t newHeight, int32_t newBitsPerPixel,
                      int32_t newDepth, int32_t newBytesPerPixel, bool newTopDown, FormatCode newFormatCode) {
  bits = static_cast<uint8_t*>(newBits);
  pitch = newPitch;
  width = newWidth;
  // The absolute value of `INT32_MIN` does not fit, so the height is limited first. Its sign has
  // no effect on `topDown`.
  height = std::abs(std::max(newHeight, -INT32_MAX));
  bitsPerPixel = newBitsPerPixel;
  depth = newDepth;
  bytesPerPixel = newBytesPerPixel;
  topDown = newTopDown;
  formatCode = newFormatCode;
  valid = true;
  UpdateDerived();
}

void SurfaceDesc::Init(void* newBits, uint32_t newPitch, int32_t newWidth, int32_t newHeight, int32_t newBitsPerPixel,
                       bool newTopDown, FormatCode newFormatCode) {
  Set(newBits, newPitch, newWidth, newHeight, newBitsPerPixel, newBitsPerPixel, newBitsPerPixel / 8, newTopDown,
      newFormatCode);
}

void SurfaceDesc::UpdateDerived() {
  if (!valid) return;
  rowStep = topDown ? ptrdiff_t{pitch} : -ptrdiff_t{pitch};
  // A bottom-up surface of 3 rows with pitch 16 has its top row at `bits` + 32 and a step of -16.
  firstRow = topDown || height == 0 ? bits : bits + (height - 1) * ptrdiff_t{pitch};
}

void SurfaceDesc::CopyFrom(const SurfaceDesc& source) {
  *this = source.valid ? source : SurfaceDesc{};
  UpdateDerived();
}

void SurfaceDesc::SetSubRect(const SurfaceDesc& source, const Rect& rect) { *this = source.SubRect(rect); }

SurfaceDesc SurfaceDesc::SubRect(const Rect& rect) const {
  const Rect area = rect.Intersection(GetBounds());
  if (!valid || area.IsEmpty()) return {};

  SurfaceDesc view = *this;
  // `bits` has to be the lowest address, so a bottom-up view begins at its last row: for rows 2 to
  // 4 that is `Row(4)`.
  view.bits = Row(topDown ? area.top : area.bottom - 1) + ptrdiff_t{area.left} * bitsPerPixel / 8;
  view.width = area.Width();
  view.height = area.Height();
  view.UpdateDerived();
  return view;
}

SurfaceDesc SurfaceDesc::Flipped() const {
  SurfaceDesc view = *this;
  view.topDown = !topDown;
  view.UpdateDerived();
  return view;
}

}  // namespace dioramix
