#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/point.h"

namespace dioramix {

/// A two-colour pointer image: each screen pixel under it becomes (pixel AND andMask) XOR xorMask.
/// The masks have one bit for a pixel, the leftmost in the top bit, and (width + 7) / 8 bytes for a row.
struct Cursor {
  int32_t width = 0;
  int32_t height = 0;
  Point hotSpot;
  std::vector<uint8_t> andMask;
  std::vector<uint8_t> xorMask;
};

/// Null stands for the system's arrow.
using CursorHandle = std::shared_ptr<const Cursor>;

/// Answers the previous cursor.
CursorHandle SetCurrentCursor(CursorHandle cursor);
void SetCursorVisible(bool visible);

/// Moves the pointer.
void WarpPointer(Point screenPoint);
/// While captured, the pointer reports to the foreground window from anywhere on the screen. False where there is no
/// real pointer.
bool CapturePointer(bool capture);

}  // namespace dioramix
