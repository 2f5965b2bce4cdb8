#pragma once

#include <cstdint>

#include "foundation/rect.h"
#include "platform/cursor.h"
#include "platform/window.h"

namespace dioramix {

/// Connects the windows of window.h to a real screen. This class itself is the headless back end: a screen of fixed
/// size, windows without frames, and no events.
///
/// A back end tells the platform what the user did with `PostWindowMessage` (input, `Close`), `WindowSetClientRect`,
/// `WindowInvalidate` and `SetForegroundWindow`, all from inside `PumpEvents`.
class DisplayBackend {
 public:
  virtual ~DisplayBackend() = default;

  virtual Rect GetScreenRect() const { return Rect::FromSize(1280, 1024); }
  virtual Rect GetWorkArea() const { return Rect::FromSize(1280, 992); }
  virtual FrameMargins GetFrameMargins(WindowHandle) const { return {}; }

  /// The window is new, or its state differs from the last call's.
  virtual void OnWindowChanged(WindowHandle, const WindowState&) {}
  virtual void OnWindowDestroyed(WindowHandle) {}
  /// The window, which may be `None`, came to the foreground.
  virtual void OnForegroundChanged(WindowHandle) {}
  /// The rectangle is not empty and lies within the pixels.
  virtual void Present(WindowHandle, const WindowPixels&, const Rect&) {}

  /// Takes in the events that have arrived, waiting up to that many milliseconds for the first.
  virtual void PumpEvents(uint32_t) {}
  /// Whether the next `PumpEvents` would bring key or mouse input, not counting the wheel. It must change no window.
  virtual bool HasPendingInput() { return false; }

  /// A null cursor is the system's arrow.
  virtual void OnCursorChanged(const Cursor*, bool /*visible*/) {}
  virtual void WarpPointer(Point /*screenPoint*/) {}
  virtual bool CapturePointer(bool /*capture*/) { return false; }
};

DisplayBackend& GetDisplayBackend();
/// The caller keeps `backend` alive until it sets another; null is the headless one. Set it while no window exists.
void SetDisplayBackend(DisplayBackend* backend);

}  // namespace dioramix
