#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>

#include "imaging/surface_desc.h"

namespace dioramix {

/// Thrown by the decoders and caught by their readers. The text is for the user.
class DamagedFile : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Gives a decoder the 32-bit top-down pixels that it is to fill with 0xAARRGGBB, of at least that size; null refuses.
using PictureAllocator = std::function<const SurfaceDesc*(int32_t width, int32_t height)>;

/// Asks `allocate` for a picture whose size the header of a file of `fileSize` bytes claims, unless that is more than
/// any picture needs or than such a file can hold. Throws DamagedFile.
inline const SurfaceDesc& AllocatePicture(const PictureAllocator& allocate, uint32_t width, uint32_t height,
                                          size_t fileSize) {
  constexpr uint64_t kMaxPixels = 8192 * 8192;
  constexpr uint64_t kMaxPixelsPerByte = 8 * 1032;  // One bit each, at the best that deflate can do.

  const uint64_t pixels = uint64_t{width} * height;
  const bool plausible = pixels > 0 && pixels <= kMaxPixels && pixels / kMaxPixelsPerByte <= fileSize;
  const SurfaceDesc* surface =
      plausible ? allocate(static_cast<int32_t>(width), static_cast<int32_t>(height)) : nullptr;
  if (!surface) throw DamagedFile("the picture is too large");
  return *surface;
}

}  // namespace dioramix
