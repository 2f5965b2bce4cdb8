/*
 * Decodes in two steps with libpng's simplified interface: the header gives the size for the
 * allocation, then the pixels go straight into the allocated surface.
 */
#include "outside/mesh/png_decoder.h"

#include <png.h>

#include <memory>

namespace dioramix {

void DecodePng(std::string_view file, const PictureAllocator& allocate) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // Frees libpng's state on every way out, also when the allocation throws.
  const std::unique_ptr<png_image, void (*)(png_imagep)> cleanup(&image, png_image_free);
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) throw DamagedFile(image.message);

  const SurfaceDesc& surface = AllocatePicture(allocate, image.width, image.height, file.size());
  image.format = PNG_FORMAT_BGRA;
  // Samples of 16 bits in a file that names no colour space count as sRGB, not as linear.
  image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  if (!png_image_finish_read(&image, nullptr, surface.bits, static_cast<png_int_32>(surface.pitch), nullptr)) {
    throw DamagedFile(image.message);
  }
}

}  // namespace dioramix
