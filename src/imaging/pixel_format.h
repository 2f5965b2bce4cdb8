#pragma once

#include <cstdint>

#include "imaging/surface_desc.h"
#include "platform/screen.h"

namespace dioramix {

/// The layout of 16-bit pixels; 5-5-5 by default.
struct PixelFormat16 {
  /// Where the top five bits of each channel begin.
  uint32_t redShift = 10;
  uint32_t greenShift = 5;
  uint32_t blueShift = 0;
  uint32_t redMask = 0x7C00;
  uint32_t greenMask = 0x03E0;
  uint32_t blueMask = 0x001F;
  uint32_t redBlueMask = 0x7C1F;
  uint32_t lowBitClearMask = 0xFFFFFBDE;  ///< Every bit but those at the three shifts.

  /// Anything but five or six bits to each channel, sixteen at most, gives 5-5-5.
  static PixelFormat16 FromBits(ChannelBits bits);

  /// The top five bits of each channel of 0xAARRGGBB. Blue always lands in the lowest bits.
  constexpr uint16_t Pack(uint32_t color) const {
    return static_cast<uint16_t>((color >> 19 & 31) << redShift | (color >> 11 & 31) << greenShift | (color >> 3 & 31));
  }
};

/// The process-wide layout that 16-bit drawing uses.
const PixelFormat16& CurrentPixelFormat16();
void SetPixelFormat16(ChannelBits bits);

/// 5-5-5 for `FormatCode::None` and unknown codes.
ChannelBits ChannelBitsOf(FormatCode code);

/// `FormatCode::Rgb555` for a layout that has no code.
FormatCode FormatCodeOf(ChannelBits bits);

}  // namespace dioramix
