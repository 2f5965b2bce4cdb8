#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/rect.h"

namespace dioramix {

struct FontRequest {
  static constexpr int32_t kMaxPixelSize = 8192;

  std::string face;          ///< A family name. The closest installed font stands in for one that is missing.
  int32_t pixelSize = 16;    ///< Of the em square, 1 to `kMaxPixelSize`.
  int32_t averageWidth = 0;  ///< Of a character, in pixels; 0 keeps the face's own proportions.
  int32_t weight = 400;      ///< 100 to 900; bold from 600.
  float angle = 0.0f;        ///< Of the baseline, in degrees counter-clockwise.
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  bool fixedPitch = false;  ///< Prefer a monospaced stand-in.
};

/// A run of pixels in one row that a glyph covers equally.
struct InkSpan {
  int32_t x = 0;
  int32_t y = 0;
  int32_t length = 0;
  uint8_t coverage = 0;
};

/// An installed outline font at one size and style. Characters that its face lacks come from another face, and control
/// characters take no room. The installed fonts are first looked at when a font is opened.
class Font {
 public:
  /// Null for a size out of range, or when no outline font is installed.
  static std::unique_ptr<Font> Open(const FontRequest& request);

  virtual ~Font() = default;

  /// The family that was found.
  virtual std::string_view GetFamily() const = 0;

  /// In pixels: from the top of a line to its baseline, and to the top of the next line.
  virtual int32_t GetAscent() const = 0;
  virtual int32_t GetLineHeight() const = 0;

  /// How far the pen moves along the baseline, in pixels.
  virtual double GetAdvance(char32_t character) const = 0;

  /// Hands `paint` the ink inside `clip` of one line of text whose top-left corner is (x, y); y points down.
  virtual void Draw(std::u32string_view text, double x, double y, const Rect& clip,
                    const std::function<void(const InkSpan&)>& paint) const = 0;
};

}  // namespace dioramix
