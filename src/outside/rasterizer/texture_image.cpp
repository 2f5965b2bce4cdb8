/*
 * Turns a surface into texels, kept in cells of two texels, one above the other, so that two
 * neighbouring cells hold a block of two by two. `Load` first sizes the storage for all levels,
 * then fills level 0 from the pixels, and makes each smaller level from the one before. Each level
 * has a border that repeats the texels of the opposite or the nearest edge, and `Shrink` relies on
 * it where a side is one texel long.
 */
#include "outside/rasterizer/texture_image.h"

#include <algorithm>
#include <bit>

#include "imaging/pixel_math.h"

namespace dioramix::raster {
namespace {

constexpr int64_t kMaxTexels = int64_t{1} << 27;

/// An 8-bit pixel is spread over all four channels.
uint32_t ReadPixel(const SurfaceDesc& surface, int32_t x, int32_t y) {
  if (surface.bitsPerPixel == 32) return surface.Row<uint32_t>(y)[x];
  // The step between pixels comes from `depth`, not `bitsPerPixel`, and is at least one byte: a
  // depth of 24 steps three bytes.
  return surface.Row(y)[x * std::max(surface.depth / 8, 1)] * 0x01010101u;
}

uint32_t Brightness(uint32_t pixel) { return (RedOf(pixel) + 2 * GreenOf(pixel) + BlueOf(pixel)) / 4; }

// Neighbours wrap around the edges. Brightness 100 before and 140 after gives `kLevelGradient` +
// 20; equal neighbours give `kLevelGradient` itself.
uint32_t ReadGradient(const SurfaceDesc& surface, int32_t x, int32_t y) {
  const auto slope = [](uint32_t before, uint32_t after) {
    return (2 * kLevelGradient + Brightness(after) - Brightness(before)) / 2;
  };
  const int32_t w = surface.width;
  const int32_t h = surface.height;
  return slope(ReadPixel(surface, (x + w - 1) % w, y), ReadPixel(surface, (x + 1) % w, y)) << 16 |
         slope(ReadPixel(surface, x, (y + h - 1) % h), ReadPixel(surface, x, (y + 1) % h)) << 8;
}

/// Turns a pixel into a texel.
struct Conversion {
  uint32_t keep, set, invert;

  uint32_t operator()(uint32_t pixel) const { return ((pixel & keep) | set) ^ invert; }
};

Conversion ConversionFor(TexelFormat format, bool isMask) {
  if (format == TexelFormat::Opaque) return {kRgbMask, kAlphaMask, 0};
  if (format == TexelFormat::Light) return {kRgbMask, kNeutralLight << 24, 0};
  // A mask keeps its value in alpha alone: 0x40 is read as 0x40404040, becomes 0x40FFFFFF, and
  // 0xBFFFFFFF if inverted.
  return {~0u, isMask ? kRgbMask : 0, format == TexelFormat::InvertedCoverage ? kAlphaMask : 0};
}

using Block = std::array<uint32_t, 4>;

// Adds two channels at once in each word, 16 bits apart. Four bytes and the rounding 2 come to at
// most 1022, so no sum carries into the next channel.
uint32_t PlainAverage(const Block& texels) {
  constexpr uint32_t kEveryOther = 0x00FF00FF;
  uint32_t even = 0x00020002;
  uint32_t odd = even;
  for (const uint32_t texel : texels) {
    even += texel & kEveryOther;
    odd += texel >> 8 & kEveryOther;
  }
  return (even >> 2 & kEveryOther) | (odd >> 2 & kEveryOther) << 8;
}

/// Weighted by coverage, so that the colour of transparent texels does not bleed into distant ones.
uint32_t Average(const Block& texels) {
  const auto [a, b, c, d] = texels;
  if ((((a ^ b) | (a ^ c) | (a ^ d)) & kAlphaMask) == 0) return PlainAverage(texels);

  // The alphas differ here, so `coverage` is not zero. One opaque texel of 200 among three fully
  // transparent ones stays 200, where a plain average would darken it towards 50.
  const uint32_t coverage = AlphaOf(a) + AlphaOf(b) + AlphaOf(c) + AlphaOf(d);
  uint32_t average = PlainAverage(texels) & kAlphaMask;
  for (const int shift : {0, 8, 16}) {
    uint32_t sum = coverage / 2;
    for (const uint32_t texel : texels) sum += (texel >> shift & 0xFF) * AlphaOf(texel);
    average |= sum / coverage << shift;
  }
  return average;
}

}  // namespace

/// One level's cells, seen as texels.
class TextureImage::Level {
 public:
  Level(Cell* cells, int32_t width, int32_t height) : cells_(cells), width_(width), height_(height) {}

  size_t CellCount() const { return static_cast<size_t>(width_ + kBorderColumns) * static_cast<size_t>(height_ + 1); }

  /// Stores `texelAt(x, y)` for every texel.
  template <class Source>
  void Fill(bool repeats, Source texelAt) const {
    for (int32_t y = 0; y < height_; ++y) {
      Cell* above = Row(y);
      Cell* below = Row(y + 1);
      // Each texel is stored twice: that of row 5 is the lower one in cell row 5 and the upper one
      // in cell row 6.
      for (int32_t x = 0, width = width_; x < width; ++x) above[x].lower = below[x].upper = texelAt(x, y);
    }
    FillBorder(repeats);
  }

  void Shrink(const Level& larger) const {
    Fill(true, [&](int32_t x, int32_t y) {
      // Cell row 2y + 1 holds texel rows 2y and 2y + 1. An odd last row or column is left out: a
      // width of 5 shrinks to 2, made from columns 0 to 3.
      const Cell* pair = larger.Row(std::min(2 * y + 1, larger.height_)) + 2 * x;
      return Average({pair[0].upper, pair[0].lower, pair[1].upper, pair[1].lower});
    });
  }

 private:
  /// Starts after the left border.
  Cell* Row(int32_t y) const { return cells_ + ptrdiff_t{y} * (width_ + kBorderColumns) + 1; }

  void FillBorder(bool repeats) const {
    Cell* top = Row(0);
    Cell* bottom = Row(height_);
    for (int32_t x = 0; x < width_; ++x) {
      top[x].upper = repeats ? bottom[x].upper : top[x].lower;
      bottom[x].lower = repeats ? top[x].lower : bottom[x].upper;
    }
    // Runs after the top and bottom are filled, so that the corners copy finished cells.
    for (int32_t y = 0; y <= height_; ++y) {
      Cell* row = Row(y);
      row[-1] = row[repeats ? width_ - 1 : 0];
      row[width_] = row[repeats ? 0 : width_ - 1];
    }
  }

  Cell* cells_;
  int32_t width_;
  int32_t height_;
};

bool TextureImage::Accepts(const SurfaceDesc& surface) {
  return surface.HasPixels() && surface.firstRow && (surface.bitsPerPixel == 8 || surface.bitsPerPixel == 32) &&
         std::max(surface.width, surface.height) <= kMaxSide && int64_t{surface.width} * surface.height <= kMaxTexels;
}

void TextureImage::Load(const SurfaceDesc& surface, TexelFormat format, bool mipmapped) {
  width_ = surface.width;
  height_ = surface.height;
  Allocate(mipmapped);

  const bool repeats = format != TexelFormat::Light;
  if (format == TexelFormat::Gradient) {
    GetLevel(0).Fill(repeats, [surface](int32_t x, int32_t y) { return ReadGradient(surface, x, y); });
  } else {
    const Conversion convert = ConversionFor(format, surface.bitsPerPixel == 8);
    GetLevel(0).Fill(repeats, [surface, convert](int32_t x, int32_t y) { return convert(ReadPixel(surface, x, y)); });
  }
  for (int32_t level = 1; level < levelCount_; ++level) GetLevel(level).Shrink(GetLevel(level - 1));
}

void TextureImage::Allocate(bool mipmapped) {
  // An image of 256 by 64 gets 9 levels, and its height stays 1 from level 6 on.
  levelCount_ = mipmapped ? static_cast<int32_t>(std::bit_width(static_cast<uint32_t>(std::max(width_, height_)))) : 1;
  for (int32_t level = 0; level < levelCount_; ++level) {
    const Level size(nullptr, std::max(width_ >> level, 1), std::max(height_ >> level, 1));
    levelStarts_[level + 1] = levelStarts_[level] + static_cast<int32_t>(size.CellCount());
  }
  cells_.resize(static_cast<size_t>(levelStarts_[levelCount_]));
}

TextureImage::Level TextureImage::GetLevel(int32_t level) {
  return {cells_.data() + levelStarts_[level], std::max(width_ >> level, 1), std::max(height_ >> level, 1)};
}

}  // namespace dioramix::raster
