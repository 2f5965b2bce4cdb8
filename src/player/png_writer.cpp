#include "player/png_writer.h"

#include <png.h>

#include <bit>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace dioramix {
namespace {

// Pictures are mostly flat runs, which the fastest level packs almost as tightly as the slower ones.
constexpr int kCompressionLevel = 1;
constexpr size_t kChunkBytes = 1 << 16;

struct WriteState {
  char message[128] = "";
};

void OnError(png_structp png, png_const_charp message) {
  auto* state = static_cast<WriteState*>(png_get_error_ptr(png));
  std::snprintf(state->message, sizeof state->message, "%s", message);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

/// Turns one row of 0x00RRGGBB pixels into the file's red, green, blue bytes. Each pixel is stored as four bytes, the
/// last of which the next pixel overwrites, so `bytes` holds one byte more than three for each pixel.
void PackRow(const uint32_t* pixels, size_t count, uint8_t* bytes) {
  static_assert(std::endian::native == std::endian::little);
  for (size_t i = 0; i < count; ++i, bytes += 3) {
    const uint32_t redFirst = __builtin_bswap32(pixels[i]) >> 8;
    std::memcpy(bytes, &redFirst, sizeof redFirst);
  }
}

/// Writes the picture a row at a time through `row`, which holds three bytes for each pixel of a row and one more.
/// Answers false after OnError has said why. Nothing here may need a destructor, since an error jumps out of it.
bool WriteRows(png_structp png, png_infop info, std::FILE* file, const WindowPixels& picture, uint8_t* row) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, kCompressionLevel);
  png_set_compression_buffer_size(png, kChunkBytes);
  png_write_info(png, info);
  const uint32_t* pixels = picture.data.data();
  const size_t width = static_cast<size_t>(picture.width);
  for (int32_t y = 0; y < picture.height; ++y, pixels += width) {
    PackRow(pixels, width, row);
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

std::string WritePng(const std::string& path, const WindowPixels& picture) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return std::strerror(errno);
  WriteState state;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<uint8_t> row(static_cast<size_t>(picture.width) * 3 + 1);
  const bool written = info && WriteRows(png, info, file, picture, row.data());
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  const bool closed = std::fclose(file) == 0;
  if (!written) return *state.message ? state.message : "out of memory";
  return closed ? "" : std::strerror(errno);
}

}  // namespace dioramix
