/*
 * Packs an image's rows into one buffer, makes them opaque and has libpng encode the result to a
 * file.
 */
#include "support/png_file.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace dioramix::testing {

bool WritePngFile(const std::string& path, const void* topRow, int width, int height, std::ptrdiff_t rowStep) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    // Rows are fetched by byte offset, so padded rows work, and so does a negative step from a
    // bottom-up image.
    std::memcpy(&pixels[static_cast<size_t>(y) * width], static_cast<const char*>(topRow) + y * rowStep, width * 4ul);
  }
  // BGRA reads the top byte as alpha: 0x00FF0000 would be fully transparent, 0xFFFF0000 is opaque
  // red.
  for (uint32_t& pixel : pixels) pixel |= 0xFF000000;

  png_image image{.version = PNG_IMAGE_VERSION,
                  .width = static_cast<png_uint_32>(width),
                  .height = static_cast<png_uint_32>(height),
                  .format = PNG_FORMAT_BGRA};
  return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

}  // namespace dioramix::testing
