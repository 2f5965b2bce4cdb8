#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "imaging/pixel_canvas.h"

namespace dioramix {

class Font;

enum class PenStyle { Solid = 0, Dash = 1, Dot = 2 };

struct Pen {
  uint32_t color = 0;
  int32_t width = 1;
  PenStyle style = PenStyle::Solid;
};

struct Brush {
  uint32_t color = 0;
};

/// Somewhere to paint: a borrowed surface of any depth, a clip rectangle and the selected drawing tools.
///
/// Colours are 0x00RRGGBB. Pixels of 1 and 8 bits index a grey ramp that falls to 0 at the highest index. A context
/// without a surface, like the screen's, measures text and draws nothing.
class DeviceContext {
 public:
  static constexpr int32_t kDotsPerInch = 96;

  uint32_t textColor = 0;
  Pen pen;
  Brush brush;
  std::shared_ptr<const Font> font;  ///< Null selects the system's.

  DeviceContext() = default;
  explicit DeviceContext(const SurfaceDesc& surface) : surface_(surface) {}

  const SurfaceDesc& Surface() const { return surface_; }

  /// `std::nullopt` lifts the limit.
  void SetClipRect(const OptionalRect& clip) { clip_ = clip; }
  const OptionalRect& GetClipRect() const { return clip_; }

  /// What drawing can reach: the surface within the clip rectangle; all zeros when that is nothing.
  Rect GetClipBox() const;

  /// Stores the nearest colour that the surface has.
  void SetPixel(int32_t x, int32_t y, uint32_t color) const;

  /// Nothing outside the clip box.
  std::optional<uint32_t> GetPixel(int32_t x, int32_t y) const;

  /// Copies `srcRect` of `src` over `dstRect`, converting between depths. Scaling takes the nearest pixel, unless
  /// `smooth` is set and both have 32 bits. False when either surface is invalid.
  bool StretchBlit(const Rect& dstRect, const SurfaceDesc& src, const Rect& srcRect, bool smooth = false) const;

  /// The selected font, or else the system's; null when no font is installed.
  const Font* GetFont() const;

  /// Draws one line in `textColor` with its top-left corner at (x, y), inside `clip` as well as the clip box.
  bool DrawText(std::u32string_view text, double x, double y, const OptionalRect& clip = {}) const;

 private:
  SurfaceDesc surface_;
  OptionalRect clip_;
};

/// A smooth copy between two device contexts.
bool StretchRectHalftone(const DeviceContext& dst, const DeviceContext& src, const Rect& dstRect, const Rect& srcRect);

/// How many bits of the channel at bit `shift` of a colour survive in the context's pixel (0, 0), which is overwritten.
uint32_t ProbeChannelBits(const DeviceContext& dc, uint32_t shift);

}  // namespace dioramix
