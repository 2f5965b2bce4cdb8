#include "loader/readers/color_reader.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "foundation/numeric.h"
#include "loader/readers/attributes.h"

namespace dioramix {
namespace {

/// The top byte of the component as a 16-bit fraction, which is rounded to even first.
uint32_t ToByte(float component) {
  constexpr float kFractionOne = 65536;
  return std::min(Truncate<uint32_t>(std::nearbyint(component * kFractionOne)) >> 8, 0xFFu);
}

}  // namespace

bool ReadColor(LoadState& load, const KLRXmlNode& element, Point3& color) {
  static constexpr std::string_view kNames[] = {"r", "g", "b"};
  if (ReadComponents(element, kNames, color)) return true;
  load.ReportError(element, "bad color definistion");
  return false;
}

uint32_t PackColorRGB(Point3 color) { return ToByte(color.x) << 16 | ToByte(color.y) << 8 | ToByte(color.z); }

uint32_t PackColorText(std::string_view text) {
  std::array<float, 3> rgb{};
  ScanFloats(text, rgb);
  return PackColorRGB({rgb[0], rgb[1], rgb[2]});
}

}  // namespace dioramix
