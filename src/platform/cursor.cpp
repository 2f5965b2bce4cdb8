/*
 * Keeps the current cursor and its visibility, and passes changes to the display backend.
 */
#include "platform/cursor.h"

#include "platform/display_backend.h"
#include "platform/input.h"

namespace dioramix {
namespace {

CursorHandle current;
bool isVisible = true;

}  // namespace

CursorHandle SetCurrentCursor(CursorHandle cursor) {
  current.swap(cursor);
  // After the swap `cursor` holds the previous one. Handles are compared, not images, so setting
  // the same handle again notifies nobody.
  if (current != cursor) GetDisplayBackend().OnCursorChanged(current.get(), isVisible);
  return cursor;
}

void SetCursorVisible(bool visible) {
  isVisible = visible;
  GetDisplayBackend().OnCursorChanged(current.get(), isVisible);
}

void WarpPointer(Point screenPoint) {
  SetPointerPosition(screenPoint);
  GetDisplayBackend().WarpPointer(screenPoint);
}

bool CapturePointer(bool capture) { return GetDisplayBackend().CapturePointer(capture); }

}  // namespace dioramix
