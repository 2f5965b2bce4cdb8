#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/surface_desc.h"

namespace dioramix::raster {

/// The light-map value that leaves a colour as it is. Less darkens, more whitens.
inline constexpr uint32_t kNeutralLight = 127;
/// The gradient of a level surface.
inline constexpr uint32_t kLevelGradient = 128;

/// What the pixels of a surface mean. An 8-bit surface is grey, or as coverage a mask over white.
enum class TexelFormat {
  Opaque,
  Coverage,          ///< Alpha is coverage.
  InvertedCoverage,  ///< An alpha of 255 is transparent.
  Light,             ///< Clamped at its edges, where the others repeat. Alpha becomes `kNeutralLight`.
  Gradient,          ///< Red and green become the slope of the brightness along x and y, from `kLevelGradient`.
};

/// A copy of a surface as 0xAARRGGBB texels, laid out so that one 16-byte load reads any 2 x 2 block of them.
///
/// A level of w x h texels has (w + 2) x (h + 1) cells. The cell (x, y) holds the texels (x - 1, y - 1) and (x - 1, y),
/// where those outside the picture are already repeated or clamped.
class TextureImage {
 public:
  struct Cell {
    uint32_t upper;
    uint32_t lower;
  };

  static constexpr int32_t kBorderColumns = 2;

  /// Whether the surface has pixels of 8 or 32 bits, and few enough for 32-bit indices.
  static bool Accepts(const SurfaceDesc& surface);

  /// With `mipmapped`, adds levels of half the size each, down to one texel.
  void Load(const SurfaceDesc& surface, TexelFormat format, bool mipmapped);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t LevelCount() const { return levelCount_; }
  /// The index of each level's first cell.
  const int32_t* LevelStarts() const { return levelStarts_.data(); }
  const Cell* Cells() const { return cells_.data(); }
  size_t Bytes() const { return cells_.capacity() * sizeof(Cell); }

 private:
  class Level;

  static constexpr int32_t kMaxLevels = 21;
  static constexpr int32_t kMaxSide = 1 << (kMaxLevels - 1);

  void Allocate(bool mipmapped);
  Level GetLevel(int32_t level);

  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t levelCount_ = 0;
  std::array<int32_t, kMaxLevels + 1> levelStarts_ = {};
  std::vector<Cell> cells_;
};

}  // namespace dioramix::raster
