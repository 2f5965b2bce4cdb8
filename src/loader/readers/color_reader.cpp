/*
 * Reads a color from three attributes, and packs one given as a point or as text; text goes
 * through the point form.
 */
#include "loader/readers/color_reader.h"

#include <array>

#include "loader/readers/attributes.h"
#include "scene/render/pixel_color.h"

namespace dioramix {

bool ReadColor(LoadState& load, const KLRXmlNode& element, Point3& color) {
  static constexpr std::string_view kNames[] = {"r", "g", "b"};
  if (ReadComponents(element, kNames, color)) return true;
  load.ReportError(element, "bad color definistion");
  return false;
}

uint32_t PackColorRGB(Point3 color) { return ColorToRGB(color); }

uint32_t PackColorText(std::string_view text) {
  std::array<float, 3> rgb{};
  // The count is not needed: "1 0.5" leaves blue at 0 and packs to 0x00FF8000.
  ScanFloats(text, rgb);
  return PackColorRGB({rgb[0], rgb[1], rgb[2]});
}

}  // namespace dioramix
