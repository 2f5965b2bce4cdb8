/*
 * Converts RGB to integer hue, chroma and sum: the order of the three channels picks a sector of
 * the hue circle, and a reciprocal table replaces the division that places the colour within it.
 */
#include "imaging/hsl.h"

#include <array>

namespace dioramix {
namespace {

/// 2^20 / n.
constexpr auto kReciprocals = [] {
  std::array<int32_t, 256> table{};
  // Entry 0 stays 0, so a grey, with chroma 0, gets hue 0 without a division by zero.
  for (int32_t n = 1; n < 256; ++n) table[n] = (1 << 20) / n;
  return table;
}();

constexpr int32_t kGreenHue = 512;
constexpr int32_t kBlueHue = 1024;
constexpr int32_t kFullTurn = 1536;

constexpr int32_t kRising = 1;
constexpr int32_t kFalling = -1;

/// The colour within one sixth of the hue circle, counted from the primary colour at hue `primary`.
Hsl InSector(int32_t primary, int32_t direction, int32_t largest, int32_t middle, int32_t smallest) {
  const int32_t chroma = largest - smallest;
  // For (255, 128, 0) the chroma is 255 and its reciprocal 4112; 4112 * 128 >> 12 gives hue 128,
  // halfway to yellow.
  return {primary + direction * (kReciprocals[chroma] * (middle - smallest) >> 12), chroma, largest + smallest};
}

}  // namespace

Hsl RgbToHsl(uint8_t red, uint8_t green, uint8_t blue) {
  if (red >= green) {
    if (green >= blue) return InSector(0, kRising, red, green, blue);
    // Falling sectors start one below their primary, which keeps the hue under 1536.
    if (red >= blue) return InSector(kFullTurn - 1, kFalling, red, blue, green);
    return InSector(kBlueHue, kRising, blue, red, green);
  }
  if (red >= blue) return InSector(kGreenHue - 1, kFalling, green, red, blue);
  if (green >= blue) return InSector(kGreenHue, kRising, green, blue, red);
  return InSector(kBlueHue - 1, kFalling, blue, green, red);
}

}  // namespace dioramix
