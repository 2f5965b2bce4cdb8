#pragma once

#include <cstdint>
#include <span>

#include "foundation/file_path.h"
#include "foundation/rect.h"
#include "platform/input.h"
#include "platform/window_message.h"

namespace dioramix {

enum class WindowEventKind : int32_t {
  Other = 0,  ///< A message without a translation; see `WindowEvent::message`.
  Registered = 4,
  Close = 5,  ///< The window is asked to close, or is being destroyed.
  Unregistered = 6,
  Activated = 7,
  Deactivated = 8,
  Sizing = 9,
  Maximized = 10,
  Minimized = 11,
  Resized = 12,
  LeftButtonDown = 13,
  RightButtonDown = 14,
  LeftButtonUp = 15,
  RightButtonUp = 16,
  MouseMove = 17,
  KeyDown = 18,
  Char = 19,
  KeyUp = 20,
  Paint = 21,
  Timer = 22,
  Command = 23,
  DropFiles = 24,
  VerticalScroll = 27,
  FocusGained = 30,
};

/// A message as the callbacks of the `WindowRegistry` see it. Fields that do not apply to the kind are zero.
struct WindowEventData {
  WindowHandle window = WindowHandle::None;
  WindowEventKind kind = WindowEventKind::Other;
  void* userData = nullptr;  ///< What the window was registered with.

  Point position;  ///< Mouse kinds and DropFiles: in client coordinates.
  bool doubleClick = false;

  int32_t charCode = 0;  ///< Key kinds: the low byte of the key or character, as a signed number.
  VirtualKey virtualKey = VirtualKey::None;
  bool repeat = false;

  // For every kind but Other.
  bool shift = false;
  bool control = false;
  bool alt = false;
  bool capsLock = false;
  bool command = false;  ///< The same as `control`.

  /// In client coordinates. Sizing: the proposed client area. Paint: the part of `GetWindowPixels` to draw.
  Rect rect;

  uint32_t commandId = 0;
  uint32_t notifyCode = 0;

  /// Valid during the callback. A name too long for a path is empty.
  std::span<const FilePath> droppedFiles;
};

struct WindowEvent {
  WindowHandle window = WindowHandle::None;
  WindowEventData data;
  WindowMessage message;  ///< As received; its id is `None` for Registered and Unregistered.
};

/// Fills all that the message and the input state tell: not `userData`, `rect` or `droppedFiles`.
WindowEventData TranslateWindowMessage(const WindowMessage& message);

}  // namespace dioramix
