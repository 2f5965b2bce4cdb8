#include "player/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace dioramix {

std::string WritePng(const std::string& path, const WindowPixels& picture) {
  std::vector<uint8_t> rgb(picture.data.size() * 3);
  uint8_t* next = rgb.data();
  for (const uint32_t pixel : picture.data) {
    *next++ = static_cast<uint8_t>(pixel >> 16);
    *next++ = static_cast<uint8_t>(pixel >> 8);
    *next++ = static_cast<uint8_t>(pixel);
  }

  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return std::strerror(errno);
  png_image image{.version = PNG_IMAGE_VERSION,
                  .width = static_cast<png_uint_32>(picture.width),
                  .height = static_cast<png_uint_32>(picture.height),
                  .format = PNG_FORMAT_RGB,
                  .flags = PNG_IMAGE_FLAG_FAST};
  const bool written = png_image_write_to_stdio(&image, file, 0, rgb.data(), 0, nullptr) != 0;
  const bool closed = std::fclose(file) == 0;
  return !written ? image.message : !closed ? std::strerror(errno) : "";
}

}  // namespace dioramix
