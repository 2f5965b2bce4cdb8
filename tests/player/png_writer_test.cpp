#include "player/png_writer.h"

#include <gmock/gmock.h>
#include <png.h>

#include <filesystem>

#include "failing_allocations.h"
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
  struct Case {
    int32_t width, height;
    uintmax_t fileBytesOver;
  };
  // The second takes more than one chunk of the file, which begin and end inside pieces.
  for (const auto& [width, height, fileBytesOver] : {Case{50, 301, 0}, Case{1024, 700, 1 << 20}}) {
    ScratchFolder folder;
    WindowPixels picture{.width = width, .height = height};
    picture.data.SetCount(static_cast<size_t>(width) * height);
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
    EXPECT_EQ(ReadPixels(path, image), expected) << width;
    EXPECT_EQ(image.height, static_cast<png_uint_32>(height));
    EXPECT_GT(std::filesystem::file_size(path), fileBytesOver);
  }
}

TEST(PngWriter, RunningOutOfMemoryOnAnyThreadLeavesTheFileAsItWas) {
  ScratchFolder folder;
  constexpr int32_t kWidth = 40, kHeight = 32 * 20;
  WindowPixels picture{.width = kWidth, .height = kHeight};
  picture.data.SetCount(kWidth * kHeight);
  for (size_t i = 0; i < picture.data.size(); ++i) picture.data[i] = static_cast<uint32_t>(i * 2654435761u) >> 8;
  const std::string path = folder.Write("a.png", "older");
  // The rows of one piece, packed: the least that a thread needs for its pieces.
  constexpr size_t kPieceBytes = (1 + 3 * kWidth) * 32;
  for (const uint32_t threads : {1u, 2u, 8u}) {
    // A thread's first large allocation fails, or its second, once zlib has been set up; or one after pieces are done.
    for (const int64_t granted : {0, 1, 7}) {
      const FailingAllocations failing(kPieceBytes, granted);
      EXPECT_EQ(WritePng(path, picture, threads), "out of memory") << threads << " threads, " << granted;
    }
    EXPECT_EQ(ReadTextFile(path), "older") << threads;
  }
  ASSERT_EQ(WritePng(path, picture, 8), "");
  png_image image;
  EXPECT_EQ(ReadPixels(path, image).size(), picture.data.size());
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
