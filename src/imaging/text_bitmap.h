#pragma once

#include <cstdint>
#include <string_view>

#include "component/com_ptr.h"
#include "imaging/charset.h"
#include "imaging/rasterizer_interface.h"

namespace dioramix {

/// Scenes store the numbers; any other than these reads as `Left`.
enum class TextAlignment : int32_t { Left = -1, Center = 0, Right = 1 };

struct TextStyle {
  float size = 0.0f;      ///< In pixels; each line takes 1.2 times this.
  std::string_view face;  ///< Empty for plain "Times", which also drops the four flags below.
  TextAlignment alignment = TextAlignment::Left;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  Charset charset = Charset::Ansi;
};

/// The most that a text's mask may have is as many pixels as a square of this side, and its size is at most this.
inline constexpr int32_t kLargestTextSide = 2048;

/// Renders the first 254 bytes of `text` as an 8-bit top-down coverage mask, 0 where there is no ink.
///
/// A backslash followed by 'n' or 'r' starts a new line. With a charset other than `Ansi` the mask is still sized for
/// those lines, but the text is drawn as one. Null for an empty text, a size that is not positive, and a text too
/// large.
ComPtr<IRasterizer> RenderTextToBitmap(std::string_view text, const TextStyle& style);

/// Whether `RenderTextToBitmap` refuses the text for its size alone: a mask of more pixels than a square of
/// `kLargestTextSide`, or a larger size than that.
bool IsTextTooLarge(std::string_view text, const TextStyle& style);

}  // namespace dioramix
