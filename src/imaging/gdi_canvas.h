#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "imaging/gdi_objects.h"

namespace dioramix {

enum class HorizontalAlignment { Left = 0, Center = 1, Right = 2 };

/// What `GdiCanvas::DrawTextFit` does with a text wider than its rectangle.
enum class LineMode {
  CutByWidth = 0,  ///< Goes on in the next line after the last character that fits.
  Whole = 1,       ///< Breaks lines only where the text does.
  WordWrap = 2,    ///< Like `CutByWidth`, and each piece may also break between words.
};

/// Lays text out on a borrowed device context, whose tools it restores when it goes.
class GdiCanvas {
 public:
  /// Starts in black, left-aligned, with word wrap.
  explicit GdiCanvas(DeviceContext& dc);

  /// 0x00RRGGBB, for text, pen and brush.
  void SetColor(uint32_t color);
  void SetAlignment(HorizontalAlignment alignment) { alignment_ = alignment; }
  void SetLineMode(LineMode mode) { lineMode_ = mode; }

  /// False when the system's font has to stand in.
  bool SetFont(const FontStyle& style);

  /// The width of one line, in pixels.
  uint32_t GetTextExtent(std::u32string_view text) const;

  /// Draws the text as a single line at the top of `rect`, clipped to it. False for an empty text.
  bool TextOutWide(const Rect& rect, std::u32string_view text) const;

  /// Draws lines from the top of `rect`; CR, LF and CR LF each end one. Clipped to `rect`, except for right-aligned
  /// italics, which lean out of it. False for an empty text.
  bool DrawTextFit(const Rect& rect, std::u32string_view text) const;

 private:
  void DrawLines(const Font& font, const Rect& rect, std::u32string_view text) const;
  double LeftOfLine(const Rect& rect, std::u32string_view line) const;

  DeviceContext& dc_;
  HorizontalAlignment alignment_ = HorizontalAlignment::Left;
  LineMode lineMode_ = LineMode::WordWrap;
  bool italic_ = false;
  std::optional<GdiBrush> brush_;
  std::optional<GdiPen> pen_;
  std::optional<GdiFont> font_;
};

}  // namespace dioramix
