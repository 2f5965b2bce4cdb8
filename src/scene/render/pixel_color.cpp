/*
 * Turns colours with float channels into packed pixels for surfaces of different depths.
 */
#include "scene/render/pixel_color.h"

#include <algorithm>
#include <cmath>

#include "foundation/numeric.h"
#include "imaging/pixel_format.h"
#include "imaging/pixel_math.h"

namespace dioramix {
namespace {

// 0.5 becomes 32768 and then 128. 1.0 becomes 65536 and then 256, so the clamp is what makes full
// intensity 255; it also lifts negative values to 0.
uint32_t ToChannel(float value) {
  // Rounding to 16 fractional bits first keeps a value a hair below n/256 from dropping to n - 1.
  const int32_t fixed = Truncate(std::nearbyint(double{value} * (1 << 16)));
  return static_cast<uint32_t>(std::clamp(fixed >> 8, 0, 255));
}

}  // namespace

uint32_t ColorToRGB(const Point3& color) { return PackRgb(ToChannel(color.x), ToChannel(color.y), ToChannel(color.z)); }

uint32_t ColorToPixel16(const Point3& color) { return CurrentPixelFormat16().Pack(ColorToRGB(color)); }

uint32_t ColorToPixel(int32_t bitsPerPixel, const Point3& color) {
  switch (bitsPerPixel) {
    case 8: return ToChannel(color.x);
    case 16: return ColorToPixel16(color);
    case 32: return ColorToRGB(color);
    default: return 0;
  }
}

uint32_t ColorToRGB255(const Point3& color) {
  // 0.5 gives 127 here, where `ToChannel` gives 128, and 1.0 reaches 255 without a clamp.
  const auto channel = [](float value) { return Truncate<uint8_t>(value * 255); };
  return PackRgb(channel(color.x), channel(color.y), channel(color.z));
}

}  // namespace dioramix
