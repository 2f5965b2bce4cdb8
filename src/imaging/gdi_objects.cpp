/*
 * Turns a font style into a font request and keeps the opened font selected in a device context
 * while the GdiFont lives.
 */
#include "imaging/gdi_objects.h"

#include "foundation/numeric.h"
#include "platform/fonts.h"

namespace dioramix {
namespace {

std::shared_ptr<const Font> OpenFont(const FontStyle& style) {
  constexpr int32_t kThinnestWeight = 100;
  // Weight 0 asks for 100 and weight 1 for 900; FontStyle::kBold, 0.75, gives 100 + 600 = 700.
  constexpr double kWeightRange = 800;
  constexpr double kPointsPerInch = 72.0;
  FontRequest request{.face = std::string(style.face),
                      .averageWidth = style.width,
                      .weight = kThinnestWeight + Truncate<int16_t>(style.weight * kWeightRange),
                      .angle = static_cast<float>(style.angle),
                      .italic = style.italic,
                      .underline = style.underline,
                      .strikeOut = style.strikeOut,
                      .fixedPitch = style.fixedPitch};
  // Adding 0.5 before truncating rounds to the nearest pixel. At 0 points, pixelSize keeps the
  // request's default.
  if (style.points != 0)
    request.pixelSize = Truncate(style.points / kPointsPerInch * DeviceContext::kDotsPerInch + 0.5);
  return Font::Open(request);
}

}  // namespace

GdiFont::GdiFont(DeviceContext& dc, const FontStyle& style) : ScopedTool(dc, OpenFont(style)) {}

}  // namespace dioramix
