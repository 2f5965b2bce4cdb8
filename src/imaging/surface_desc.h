#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "component/property_type.h"
#include "foundation/rect.h"

namespace dioramix {

/// Bits of red, green and blue in a 16-bit pixel; red is the top channel.
enum class FormatCode : uint32_t { None = 0, Rgb555 = 9, Rgb655 = 10, Rgb556 = 11, Rgb565 = 12 };

/// Describes a block of pixels that somebody else owns. Like a span, a constant descriptor can still write pixels.
///
///    8 bits  a grey level, a coverage or an alpha mask
///   16 bits  the layout of `CurrentPixelFormat16()`
///   24 bits  the bytes red, green, blue
///   32 bits  the word 0xAARRGGBB, not premultiplied
struct SurfaceDesc {
  uint8_t* bits = nullptr;  ///< Lowest address of the block: the bottom row of a bottom-up surface.
  uint32_t pitch = 0;       ///< Bytes between neighbouring rows; a multiple of the pixel size at 16 and 32 bits.
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 0;
  int32_t depth = 0;  ///< Bits between neighbouring pixels; above `bitsPerPixel` for one channel of wider pixels.
  int32_t bytesPerPixel = 0;
  FormatCode formatCode = FormatCode::None;
  bool topDown = false;
  bool valid = false;
  uint8_t* firstRow = nullptr;  ///< Derived: the top row.
  ptrdiff_t rowStep = 0;        ///< Derived: bytes from a row to the one below it.

  /// Stores the fields, the height as its absolute value, and makes the descriptor valid.
  void Set(void* newBits, uint32_t newPitch, int32_t newWidth, int32_t newHeight, int32_t newBitsPerPixel,
           int32_t newDepth, int32_t newBytesPerPixel, bool newTopDown, FormatCode newFormatCode);

  /// `Set` for pixels that lie next to each other.
  void Init(void* newBits, uint32_t newPitch, int32_t newWidth, int32_t newHeight, int32_t newBitsPerPixel,
            bool newTopDown = true, FormatCode newFormatCode = FormatCode::None);

  /// Call after changing a stored field. Does nothing to an invalid descriptor.
  void UpdateDerived();

  void Clear() { *this = {}; }

  friend bool operator==(const SurfaceDesc&, const SurfaceDesc&) = default;

  /// Assignment, except that an invalid source clears every field.
  void CopyFrom(const SurfaceDesc& source);

  /// Describes the part of `source` inside `rect`; clear when there is none.
  void SetSubRect(const SurfaceDesc& source, const Rect& rect);

  /// The view that `SetSubRect` gives.
  SurfaceDesc SubRect(const Rect& rect) const;

  /// The same memory, upside down.
  SurfaceDesc Flipped() const;

  Rect GetBounds() const { return {0, 0, width, height}; }
  bool HasPixels() const { return valid && width > 0 && height > 0; }
  bool SameSize(const SurfaceDesc& other) const { return width == other.width && height == other.height; }
  size_t RowBytes() const { return static_cast<size_t>(width) * static_cast<size_t>(bytesPerPixel); }

  /// Row `y`, counted from the top. Not checked.
  template <typename Pixel = uint8_t>
  Pixel* Row(int32_t y) const {
    return reinterpret_cast<Pixel*>(firstRow + y * rowStep);
  }
};

static_assert(std::is_trivially_copyable_v<SurfaceDesc>, "a descriptor travels as the bytes of a property value");
static_assert(sizeof(SurfaceDesc) == kSurfaceDescSize);

}  // namespace dioramix
