/*
 * Splits text into lines and places each by the current alignment on the borrowed DeviceContext.
 * DrawTextFit cuts the text into pieces, DrawLines takes the lines of a piece one by one through
 * TakeLine, and LeftOfLine finds where a line starts. Fitting and measuring both add up the font's
 * advances as fractions and round only the sum.
 */
#include "imaging/gdi_canvas.h"

#include <algorithm>
#include <cmath>

#include "foundation/numeric.h"
#include "platform/fonts.h"

namespace dioramix {
namespace {

/// How many characters fit the rectangle's width; at least one, so that layout always moves on.
size_t CountFitting(const Font& font, std::u32string_view text, const Rect& rect) {
  double right = rect.left;
  // Rounding the running sum decides the fit: from 0 to a right edge of 20, with advances of 6.6,
  // the third character ends at 19.8, which rounds to 20 and still fits.
  size_t count = 0;
  while (count < text.size() && std::round(right += font.GetAdvance(text[count])) <= rect.right) ++count;
  return std::max<size_t>(count, 1);
}

/// Removes the first line and whatever ends it from `text`. With `wrapInside`, a line that is too wide ends at a space.
std::u32string_view TakeLine(const Font& font, std::u32string_view& text, const OptionalRect& wrapInside) {
  std::u32string_view line = text.substr(0, text.find_first_of(U"\r\n"));
  if (const size_t fitting = wrapInside ? CountFitting(font, line, *wrapInside) : line.size(); fitting < line.size()) {
    // The space may stand just past the last fitting character. If there is none up to that point,
    // the first word is not split but runs on to the next space or the end.
    const size_t space = line.rfind(U' ', fitting);
    line = line.substr(0, space != line.npos ? space : line.find(U' '));
  }
  text.remove_prefix(line.size());
  // Drops the line end or the space. At least one character goes with each call on a text that is
  // not empty, so the loop in DrawLines ends.
  text.remove_prefix(text.starts_with(U"\r\n") ? 2 : std::min<size_t>(text.size(), 1));
  return line;
}

}  // namespace

GdiCanvas::GdiCanvas(DeviceContext& dc) : dc_(dc) { SetColor(0); }

void GdiCanvas::SetColor(uint32_t color) {
  dc_.textColor = color;
  brush_.emplace(dc_, Brush{color});
  pen_.emplace(dc_, Pen{color});
}

bool GdiCanvas::SetFont(const FontStyle& style) {
  italic_ = style.italic;
  font_.emplace(dc_, style);
  return dc_.font != nullptr;
}

uint32_t GdiCanvas::GetTextExtent(std::u32string_view text) const {
  const Font* font = dc_.GetFont();
  if (!font) return 0;
  double width = 0.0;
  for (const char32_t character : text) width += font->GetAdvance(character);
  return Truncate<uint32_t>(std::round(width));
}

bool GdiCanvas::TextOutWide(const Rect& rect, std::u32string_view text) const {
  return !text.empty() && dc_.DrawText(text, LeftOfLine(rect, text), rect.top, rect);
}

bool GdiCanvas::DrawTextFit(const Rect& rect, std::u32string_view text) const {
  const Font* font = dc_.GetFont();
  if (text.empty() || !font) return false;

  // With 64 bits the sum cannot overflow near the int32_t limit, and the cast below fits because
  // the loop goes on only while top <= rect.bottom.
  int64_t top = rect.top;
  do {
    const size_t count = lineMode_ == LineMode::Whole ? text.size() : CountFitting(*font, text, rect);
    DrawLines(*font, {rect.left, static_cast<int32_t>(top), rect.right, rect.bottom}, text.substr(0, count));
    text.remove_prefix(count);
    top += font->GetLineHeight();
  } while (!text.empty() && top <= rect.bottom);
  return true;
}

void GdiCanvas::DrawLines(const Font& font, const Rect& rect, std::u32string_view text) const {
  const OptionalRect clip = italic_ && alignment_ == HorizontalAlignment::Right ? std::nullopt : OptionalRect(rect);
  const OptionalRect wrapInside = lineMode_ == LineMode::WordWrap ? OptionalRect(rect) : std::nullopt;
  for (double top = rect.top; !text.empty(); top += font.GetLineHeight()) {
    const std::u32string_view line = TakeLine(font, text, wrapInside);
    dc_.DrawText(line, LeftOfLine(rect, line), top, clip);
  }
}

double GdiCanvas::LeftOfLine(const Rect& rect, std::u32string_view line) const {
  if (alignment_ == HorizontalAlignment::Left) return rect.left;
  const double flushRight = static_cast<double>(rect.right) - GetTextExtent(line);
  return alignment_ == HorizontalAlignment::Right ? flushRight : std::floor((rect.left + flushRight) / 2);
}

}  // namespace dioramix
