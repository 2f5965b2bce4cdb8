/*
 * Makes the images and scene markup that stream tests play, and the stage that plays them. Both
 * encoders paint the whole picture into 32-bit pixels first and return the finished file as a
 * string of bytes. The stage routes message boxes into its complaints for as long as it lives.
 */
#include "support/stream_files.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

// clang-format off
#include <jpeglib.h>
#include <png.h>
// clang-format on

#include "component/host_services.h"

namespace dioramix::testing {
namespace {

std::vector<uint32_t> Paint(int32_t width, int32_t height, const Painter& paint) {
  std::vector<uint32_t> pixels;
  // Goes row by row: with a width of 200, index 201 is x 1, y 1.
  for (int32_t i = 0; i < width * height; ++i) pixels.push_back(paint(i % width, i / width));
  return pixels;
}

}  // namespace

std::string MakeJpeg(int32_t width, int32_t height, const Painter& paint) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* bytes = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the buffer and sets bytes and size when compression finishes; the caller has
  // to free it.
  jpeg_mem_dest(&info, &bytes, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = 4;
  // Matches 0xAARRGGBB in little-endian memory; the alpha byte is ignored.
  info.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint32_t> pixels = Paint(width, height, paint);
  for (size_t first = 0; first < pixels.size(); first += width) {
    auto row = reinterpret_cast<JSAMPROW>(&pixels[first]);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string file(bytes, bytes + size);
  std::free(bytes);
  return file;
}

std::string MakePng(int32_t width, int32_t height, const Painter& paint) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_BGRA;
  // This is an upper bound; writing replaces size with the real length, to which the string is
  // then cut.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  std::string file(size, 0);
  png_image_write_to_memory(&image, file.data(), &size, 0, Paint(width, height, paint).data(), 0, nullptr);
  return file.substr(0, size);
}

std::string ReportEvent(const std::string& event, const std::string& call) {
  return "<KLRInteractor><KLRHandle Event='" + event + "' Action='KLRJavaScript' Func='" + call +
         "()'/></KLRInteractor>";
}

uint32_t RoundedTexel(KLRTexture& texture, int32_t x, int32_t y) {
  // Moves each channel's top bit to its lowest place, then multiplies it to 0 or 0xFF without
  // carries: 0xFF90207F becomes 0xFFFF0000.
  return (texture.GetSurfaceDesc()->Row<uint32_t>(y)[x] >> 7 & 0x01010101) * 0xFF;
}

StreamStage::StreamStage() {
  SetMessageBoxHandler([this](std::string_view caption, std::string_view text) {
    complaints.append(caption).append(": ").append(text).append("\n");
  });
}

// The handler captures this, so it must not outlive the stage.
StreamStage::~StreamStage() { SetMessageBoxHandler({}); }

void StreamStage::Play(const std::string& elements) {
  // The old player goes first, so that complaints from its closing are cleared too.
  player.reset();
  complaints.clear();
  player.emplace("<KLRScene Version='308'>" + elements + "</KLRScene>", PlayerSettings{.width = 200, .height = 150},
                 folder.Path(), classes);
}

KLRScene& StreamStage::GetScene() {
  // Needs an earlier Play, since player is empty until then.
  return *GetSceneService<KLRScene>(static_cast<IHostServices*>(&(*player)->GetHost()));
}

}  // namespace dioramix::testing
