#pragma once

#include <cstdint>

#include "foundation/rect.h"

namespace dioramix {

Rect GetScreenRect();
/// The part of the screen that panels and docks leave to windows.
Rect GetWorkArea();

/// Windows hold 32-bit pixels whatever the display has; the back end converts when it presents them.
constexpr uint32_t GetScreenBitDepth() { return 32; }

struct ChannelBits {
  uint32_t red = 8;
  uint32_t green = 8;
  uint32_t blue = 8;

  bool operator==(const ChannelBits&) const = default;
};
constexpr ChannelBits GetScreenChannelBits() { return {}; }

/// The platform number that the conditions of a scene description test.
constexpr int32_t GetWindowsPlatform() { return 1; }

}  // namespace dioramix
