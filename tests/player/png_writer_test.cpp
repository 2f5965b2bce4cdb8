#include "player/png_writer.h"

#include <gmock/gmock.h>
#include <png.h>

#include "support/program.h"

namespace dioramix::testing {
namespace {

/// Decodes a file to 0x00RRGGBB pixels, or to nothing. `image` keeps the size and the format that the file holds.
std::vector<uint32_t> ReadPixels(const std::string& path, png_image& image) {
  image = {.version = PNG_IMAGE_VERSION};
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  const png_uint_32 stored = image.format;
  image.format = PNG_FORMAT_BGRA;
  std::vector<uint32_t> pixels(size_t{image.width} * image.height);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  image.format = stored;
  for (uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
  return pixels;
}

TEST(PngWriter, DecodesToTheFramesColoursWhateverItsHighByte) {
  ScratchFolder folder;
  WindowPixels picture{.width = 37, .height = 5};
  picture.data.SetCount(37 * 5);
  std::vector<uint32_t> expected;
  for (size_t i = 0; i < picture.data.size(); ++i) {
    const uint32_t colour = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
    picture.data[i] = colour | (i % 3 == 0 ? 0xFF000000 : 0);
    expected.push_back(colour);
  }
  const std::string path = folder.Path("a.png");
  ASSERT_EQ(WritePng(path, picture), "");

  png_image image;
  EXPECT_EQ(ReadPixels(path, image), expected);
  EXPECT_EQ(image.width, 37u);
  EXPECT_EQ(image.height, 5u);
  EXPECT_EQ(image.format, PNG_FORMAT_RGB);
}

TEST(PngWriter, PacksATallPictureInPiecesThatDecodeAsOne) {
  ScratchFolder folder;
  WindowPixels picture{.width = 50, .height = 301};
  picture.data.SetCount(50 * 301);
  std::vector<uint32_t> expected;
  for (size_t i = 0; i < picture.data.size(); ++i) {
    // Runs that reach across the pieces, and noise between them.
    const uint32_t colour = (i / 977 % 2 == 0 ? 0x336699 : static_cast<uint32_t>(i * 2654435761u)) & 0xFFFFFF;
    picture.data[i] = colour;
    expected.push_back(colour);
  }
  const std::string path = folder.Path("tall.png");
  ASSERT_EQ(WritePng(path, picture), "");
  png_image image;
  EXPECT_EQ(ReadPixels(path, image), expected);
  EXPECT_EQ(image.height, 301u);
}

TEST(PngWriter, SaysWhyAFileCannotBeWritten) {
  ScratchFolder folder;
  WindowPixels picture{.width = 2, .height = 2};
  picture.data.SetCount(4);
  EXPECT_THAT(WritePng(folder.Path("missing/a.png"), picture), ::testing::HasSubstr("No such file"));
  EXPECT_NE(WritePng("/dev/full", picture), "");
  EXPECT_NE(WritePng(folder.Path("empty.png"), WindowPixels{}), "");
}

}  // namespace
}  // namespace dioramix::testing
