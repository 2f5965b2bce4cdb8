/*
 * Turns channel widths into the shifts and masks of a 16-bit layout and holds the one that the
 * process shares. Both lookups search one table, so they agree on what is supported. Setting the
 * layout overwrites it in place, so references handed out earlier see the change.
 */
#include "imaging/pixel_format.h"

namespace dioramix {
namespace {

struct Layout {
  FormatCode code;
  ChannelBits bits;
};

// The first entry also answers failed lookups, so 5-5-5 must stay in front.
constexpr Layout kLayouts[] = {{FormatCode::Rgb555, {5, 5, 5}},
                               {FormatCode::Rgb655, {6, 5, 5}},
                               {FormatCode::Rgb556, {5, 5, 6}},
                               {FormatCode::Rgb565, {5, 6, 5}}};

PixelFormat16 currentFormat;

constexpr uint32_t LowBits(uint32_t count) { return (1u << count) - 1; }

}  // namespace

PixelFormat16 PixelFormat16::FromBits(ChannelBits bits) {
  // Widths without a code come back as 5-5-5, so `blue - 5` cannot wrap below zero.
  const auto [red, green, blue] = ChannelBitsOf(FormatCodeOf(bits));
  PixelFormat16 format;
  format.blueShift = blue - 5;
  // For 5-6-5 the shifts are 0, 6 and 11: green fills bits 5 to 10, and its top five begin at 6.
  format.greenShift = format.blueShift + green;
  format.redShift = format.greenShift + red;
  format.redMask = LowBits(red) << (green + blue);
  format.greenMask = LowBits(green) << blue;
  format.blueMask = LowBits(blue);
  format.redBlueMask = format.redMask | format.blueMask;
  format.lowBitClearMask = ~(1u << format.redShift | 1u << format.greenShift | 1u << format.blueShift);
  return format;
}

const PixelFormat16& CurrentPixelFormat16() { return currentFormat; }

void SetPixelFormat16(ChannelBits bits) { currentFormat = PixelFormat16::FromBits(bits); }

ChannelBits ChannelBitsOf(FormatCode code) {
  for (const Layout& layout : kLayouts) {
    if (layout.code == code) return layout.bits;
  }
  return kLayouts[0].bits;
}

FormatCode FormatCodeOf(ChannelBits bits) {
  for (const Layout& layout : kLayouts) {
    if (layout.bits == bits) return layout.code;
  }
  return kLayouts[0].code;
}

}  // namespace dioramix
