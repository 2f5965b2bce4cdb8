/*
 * Turns a styled text into a coverage mask. `LayOut` decodes the text, splits it into lines and
 * measures them on a screen device at a reduced size; the outcome sets the mask's size and is held
 * against the pixel limit before a canvas is requested. The text is then drawn at the larger
 * canvas size, and both passes choose their font through `SelectFont` so that they agree.
 * `IsTextTooLarge` does the same layout, so it costs a measurement as well.
 */
#include "imaging/text_bitmap.h"

#include <algorithm>

#include "foundation/numeric.h"
#include "imaging/aa_text_renderer.h"
#include "imaging/bitmap_surface.h"
#include "imaging/gdi_canvas.h"
#include "imaging/window_dc.h"

namespace dioramix {
namespace {

constexpr size_t kMaxTextBytes = 254;
constexpr float kMaxSize = kLargestTextSide;
constexpr double kMaxPixels = double{kLargestTextSide} * kLargestTextSide;
constexpr float kCanvasPointsPerPixel = 2.8f;
constexpr double kLineSpacing = 1.2;

// Room for the text to come out wider on the canvas than it measured at a quarter of the size.
constexpr double kWidthAllowance = 1.2;
constexpr double kLastLinePadding = 10.0;

constexpr uint32_t kWhite = 0xFFFFFF;

struct TextBlock {
  int32_t lines = 1;
  double width = 0.0;
};

void SelectFont(GdiCanvas& canvas, const TextStyle& style, float points) {
  const FontStyle wanted{.face = style.face,
                         .points = Truncate<uint32_t>(points),
                         .weight = style.bold ? FontStyle::kBold : 0.0f,
                         .italic = style.italic,
                         .underline = style.underline,
                         .strikeOut = style.strikeOut};
  // The fallback keeps nothing of the style but the size.
  if (style.face.empty() || !canvas.SetFont(wanted)) canvas.SetFont({.face = "Times", .points = wanted.points});
}

/// Measures the lines, and turns each escaped line break into a space and a carriage return.
TextBlock BreakLines(std::u32string& text, const TextStyle& style, float points) {
  WindowDC screen;
  GdiCanvas canvas(screen);
  SelectFont(canvas, style, points);
  const auto widthOf = [&](size_t begin, size_t end) {
    return canvas.GetTextExtent(std::u32string_view(text).substr(begin, end - begin)) * kWidthAllowance;
  };

  TextBlock block;
  size_t lineStart = 0;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != U'\\' || (text[i + 1] != U'n' && text[i + 1] != U'r')) continue;
    block.width = std::max(block.width, widthOf(lineStart, i));
    ++block.lines;
    // Two characters replace two, so the indices stay valid. The line is measured before this,
    // without its break. A doubled backslash is no escape: its second half still forms a break
    // with a following 'n' or 'r'.
    text.replace(i, 2, U" \r");
    lineStart = i + 2;
  }
  // After a break at the very end, the empty last line counts in `lines` but adds no width.
  if (lineStart < text.size()) block.width = std::max(block.width, widthOf(lineStart, text.size()) + kLastLinePadding);
  return block;
}

HorizontalAlignment ToHorizontal(TextAlignment alignment) {
  if (alignment == TextAlignment::Center) return HorizontalAlignment::Center;
  return alignment == TextAlignment::Right ? HorizontalAlignment::Right : HorizontalAlignment::Left;
}

void DrawBlock(DeviceContext& dc, const Rect& rect, std::u32string_view text, const TextStyle& style, float points,
               const TextBlock& block) {
  GdiCanvas canvas(dc);
  SelectFont(canvas, style, points);
  canvas.SetColor(kWhite);
  canvas.SetAlignment(ToHorizontal(style.alignment));
  if (block.lines > 1) canvas.SetLineMode(LineMode::Whole);
  if (style.charset == Charset::Ansi) {
    canvas.DrawTextFit(rect, text);
  } else {
    canvas.TextOutWide(rect, text);
  }
}

/// The characters of a text as they are drawn, in lines, and the size of their mask.
struct TextLayout {
  std::u32string characters;
  TextBlock block;
  double height = 0.0;

  bool Fits() const { return block.width * height <= kMaxPixels; }
};

float CanvasPoints(const TextStyle& style) { return style.size * kCanvasPointsPerPixel; }

/// For a size that is positive and not excessive.
TextLayout LayOut(std::string_view text, const TextStyle& style) {
  // The text ends at its first zero byte; without one, `find` returns `npos` and `substr` keeps
  // everything.
  TextLayout layout{.characters = DecodeText(text.substr(0, text.find('\0')), style.charset, kMaxTextBytes)};
  layout.block = BreakLines(layout.characters, style, CanvasPoints(style) / AATextRenderer::kSamplesPerSide);
  // Two lines at size 20 take 48 pixels.
  layout.height = layout.block.lines * double{style.size} * kLineSpacing;
  return layout;
}

}  // namespace

bool IsTextTooLarge(std::string_view text, const TextStyle& style) {
  // A size above the limit is answered without a layout, so no font of that size is requested.
  // Zero, negative sizes and NaN give false, although `RenderTextToBitmap` refuses them too.
  return style.size > kMaxSize || (style.size > 0.0f && !LayOut(text, style).Fits());
}

ComPtr<IRasterizer> RenderTextToBitmap(std::string_view text, const TextStyle& style) {
  // The negated range also refuses NaN, which fails both comparisons.
  if (!(style.size > 0.0f && style.size <= kMaxSize)) return nullptr;
  const TextLayout layout = LayOut(text, style);
  if (!layout.Fits()) return nullptr;

  AATextRenderer renderer;
  DeviceContext* dc = renderer.Begin(Truncate(layout.block.width), Truncate(layout.height));
  if (!dc) return nullptr;
  // The canvas that `DrawBlock` creates on the device is destroyed when it returns, before
  // `EndDraw` runs.
  DrawBlock(*dc, renderer.GetCanvasRect(), layout.characters, style, CanvasPoints(style), layout.block);
  renderer.EndDraw();
  return Succeeded(renderer.BuildMask()) ? MakeSurfaceFromDib(renderer.TakeMask()) : nullptr;
}

}  // namespace dioramix
