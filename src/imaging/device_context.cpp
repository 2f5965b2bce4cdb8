/*
 * Reads and writes single pixels of several depths as 0x00RRGGBB colours and builds drawing on
 * that. ReadColor and WriteColor convert without checking bounds, so callers must pass coordinates
 * inside the surface, which GetClipBox provides for the destination. StretchBlit leaves copies
 * between two 32-bit surfaces to PixelCanvas and otherwise converts pixel by pixel. Text arrives
 * from the font as spans of coverage for PaintInk.
 */
#include "imaging/device_context.h"

#include "imaging/axis_map.h"
#include "imaging/pixel_format.h"
#include "platform/fonts.h"

namespace dioramix {
namespace {

/// The coverage from which a sample of a 1-bit surface is inked.
constexpr uint8_t kInkThreshold = 128;

constexpr uint32_t Gray(uint32_t level) { return PackRgb(level, level, level); }
constexpr uint32_t GrayLevelOf(uint32_t color) { return (RedOf(color) + GreenOf(color) + BlueOf(color)) / 3; }

/// Pixels of one bit run from the top of their byte.
constexpr uint8_t BitOfColumn(int32_t x) { return static_cast<uint8_t>(0x80 >> x % 8); }

uint32_t Unpack16(uint32_t pixel, ChannelBits bits) {
  // Takes the lowest channel off the pixel and widens it to 8 bits by repeating its top bits
  // below, so 31 of 5 bits gives 248 | 7 = 255. Both shift counts are valid only for channels of 4
  // to 8 bits.
  const auto take = [&pixel](uint32_t count) {
    const uint32_t value = pixel & ((1u << count) - 1);
    pixel >>= count;
    return value << (8 - count) | value >> (2 * count - 8);
  };
  // Each call consumes bits, so blue and green need their own statements before red.
  const uint32_t blue = take(bits.blue);
  const uint32_t green = take(bits.green);
  return PackRgb(take(bits.red), green, blue);
}

uint16_t Pack16(uint32_t color, ChannelBits bits) {
  // Low bits are cut off: 0xFF8000 in 5-6-5 gives 31 << 6 | 32 = 2016, then 2016 << 5 = 0xFC00.
  const uint32_t redGreen = RedOf(color) >> (8 - bits.red) << bits.green | GreenOf(color) >> (8 - bits.green);
  return static_cast<uint16_t>(redGreen << bits.blue | BlueOf(color) >> (8 - bits.blue));
}

uint32_t ReadColor(const SurfaceDesc& surface, int32_t x, int32_t y) {
  const uint8_t* bytes = surface.Row(y) + ptrdiff_t{x} * surface.bitsPerPixel / 8;
  switch (surface.bitsPerPixel) {
    // A clear bit reads as level 1, and WriteColor sets the bit only for level 0, so a copied
    // clear bit stays clear.
    case 1: return Gray(*bytes & BitOfColumn(x) ? 0 : 1);
    case 8: return Gray(255u - *bytes);
    case 16: return Unpack16(surface.Row<uint16_t>(y)[x], ChannelBitsOf(surface.formatCode));
    case 24: return PackRgb(bytes[0], bytes[1], bytes[2]);
    default: return surface.Row<uint32_t>(y)[x] & kRgbMask;
  }
}

void WriteColor(const SurfaceDesc& surface, int32_t x, int32_t y, uint32_t color) {
  uint8_t* bytes = surface.Row(y) + ptrdiff_t{x} * surface.bitsPerPixel / 8;
  switch (surface.bitsPerPixel) {
    case 1:
      *bytes = static_cast<uint8_t>(GrayLevelOf(color) == 0 ? *bytes | BitOfColumn(x) : *bytes & ~BitOfColumn(x));
      break;
    case 8: *bytes = static_cast<uint8_t>(255 - GrayLevelOf(color)); break;
    case 16: surface.Row<uint16_t>(y)[x] = Pack16(color, ChannelBitsOf(surface.formatCode)); break;
    case 24:
      bytes[0] = static_cast<uint8_t>(RedOf(color));
      bytes[1] = static_cast<uint8_t>(GreenOf(color));
      bytes[2] = static_cast<uint8_t>(BlueOf(color));
      break;
    default: surface.Row<uint32_t>(y)[x] = color & kRgbMask;
  }
}

void PaintInk(const SurfaceDesc& surface, const InkSpan& ink, uint32_t color) {
  // One bit cannot hold a blend, so such a surface takes the plain colour where the coverage
  // reaches the threshold. At other depths, coverage + 1 gives a full 255 the weight 256.
  const bool blends = surface.bitsPerPixel > 1;
  if (!blends && ink.coverage < kInkThreshold) return;
  for (int32_t x = ink.x; x < ink.x + ink.length; ++x) {
    WriteColor(surface, x, ink.y, blends ? BlendPixel(ReadColor(surface, x, ink.y), color, ink.coverage + 1u) : color);
  }
}

}  // namespace

Rect DeviceContext::GetClipBox() const {
  const Rect box = surface_.GetBounds().Intersection(clip_.value_or(surface_.GetBounds()));
  return box.IsEmpty() ? Rect{} : box;
}

void DeviceContext::SetPixel(int32_t x, int32_t y, uint32_t color) const {
  if (GetClipBox().Contains(Point{x, y})) WriteColor(surface_, x, y, color);
}

std::optional<uint32_t> DeviceContext::GetPixel(int32_t x, int32_t y) const {
  if (!GetClipBox().Contains(Point{x, y})) return std::nullopt;
  return ReadColor(surface_, x, y);
}

bool DeviceContext::StretchBlit(const Rect& dstRect, const SurfaceDesc& src, const Rect& srcRect, bool smooth) const {
  if (!surface_.valid || !src.valid) return false;
  if (surface_.bitsPerPixel == 32 && src.bitsPerPixel == 32) {
    return PixelCanvas{.clipRect = GetClipBox()}.Blit(surface_, dstRect, src, srcRect, smooth);
  }

  Rect from = srcRect;
  Rect to = dstRect;
  // Having nothing left to draw counts as success.
  if (!ClipBlitRects(src.GetBounds(), GetClipBox(), from, to)) return true;
  // The maps come from the unclipped rectangles, so a destination pixel takes the same source
  // pixel however much is clipped away.
  const AxisMap columns = AxisMap::Columns(dstRect, srcRect);
  const AxisMap rows = AxisMap::Rows(dstRect, srcRect);
  for (int32_t y = to.top; y < to.bottom; ++y) {
    for (int32_t x = to.left; x < to.right; ++x) {
      WriteColor(surface_, x, y, ReadColor(src, columns.Pixel(x, src.width), rows.Pixel(y, src.height)));
    }
  }
  return true;
}

const Font* DeviceContext::GetFont() const {
  if (font) return font.get();
  // Opened once, at the first call that needs it; a failure is kept too and not tried again.
  static const std::unique_ptr<Font> systemFont = Font::Open({.face = "sans-serif"});
  return systemFont.get();
}

bool DeviceContext::DrawText(std::u32string_view text, double x, double y, const OptionalRect& clip) const {
  const Font* selected = GetFont();
  if (!selected) return false;
  selected->Draw(text, x, y, GetClipBox().Intersection(clip.value_or(GetClipBox())),
                 [this](const InkSpan& ink) { PaintInk(surface_, ink, textColor); });
  return true;
}

bool StretchRectHalftone(const DeviceContext& dst, const DeviceContext& src, const Rect& dstRect, const Rect& srcRect) {
  return dst.StretchBlit(dstRect, src.Surface(), srcRect, true);
}

uint32_t ProbeChannelBits(const DeviceContext& dc, uint32_t shift) {
  // Tries ever smaller values until the pixel reads back as 0. In a 5-bit channel 0xC0 >> 4 = 12
  // is stored as 1, but 0xC0 >> 5 = 6 is lost, so the result is 5. A pixel outside the clip box
  // gives 0.
  uint32_t bits = 0;
  for (; bits < 8; ++bits) {
    dc.SetPixel(0, 0, 0xC0u >> bits << shift);
    if (dc.GetPixel(0, 0).value_or(0) == 0) break;
  }
  return bits;
}

}  // namespace dioramix
