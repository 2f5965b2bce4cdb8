#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/flags.h"
#include "foundation/rect.h"
#include "platform/input.h"

namespace dioramix {

/// Names a window. Handles are never reused, so that of a destroyed window is as harmless as `None`.
enum class WindowHandle : uint32_t { None = 0 };

enum class MessageId {
  None,
  InitDialog,
  Close,
  Destroy,
  Activate,
  Deactivate,
  SetFocus,
  KillFocus,
  Sizing,  ///< The user is dragging the frame.
  Resized,
  Maximized,
  Minimized,
  Paint,
  EraseBackground,
  SetCursor,
  Timer,
  Command,
  VerticalScroll,
  DropFiles,
  MouseWheel,
  MouseMove,
  LeftButtonDown,
  LeftButtonUp,
  LeftDoubleClick,
  RightButtonDown,
  RightButtonUp,
  RightDoubleClick,
  KeyDown,
  KeyUp,
  Char,
  SystemKeyDown,  ///< The system messages are those made while Alt is held.
  SystemKeyUp,
  SystemChar,
};

/// Moves and buttons; not the wheel.
constexpr bool IsMouseMessage(MessageId id) { return id >= MessageId::MouseMove && id <= MessageId::RightDoubleClick; }
constexpr bool IsKeyMessage(MessageId id) { return id >= MessageId::KeyDown && id <= MessageId::SystemChar; }

/// What was held when a mouse message was made.
enum class MouseFlag : uint8_t { LeftButton = 1, RightButton = 2, Shift = 4, Control = 8 };

enum class ControlClass { Other, Button, ComboBox, ListBox, Static };

/// The `wheelDelta` of one notch away from the user.
inline constexpr int32_t kWheelNotch = 120;

/// Something that happened to a window. Each message fills only the fields that name it.
struct WindowMessage {
  WindowHandle window = WindowHandle::None;
  MessageId id = MessageId::None;

  Point position;               ///< Mouse messages, MouseWheel and DropFiles: in client coordinates.
  Flags<MouseFlag> mouseFlags;  ///< Mouse messages and MouseWheel.
  int32_t wheelDelta = 0;       ///< MouseWheel.

  uint32_t key = 0;          ///< Key messages: a `VirtualKey`, or the character for Char and SystemChar.
  uint16_t repeatCount = 1;  ///< Key messages: how many strokes this one stands for.

  Rect frame;  ///< Sizing: the proposed frame in screen coordinates, which the receiver may change.

  uint16_t commandId = 0;  ///< Command, as are the next two.
  uint16_t notifyCode = 0;
  ControlClass control = ControlClass::Other;

  std::vector<std::string> files;  ///< DropFiles.
};

/// Receives a window's messages. It may do anything, even destroy the window.
using WindowProcedure = std::function<int32_t(WindowMessage& message)>;

/// Calls the window's procedure now and answers its result; 0 when there is none.
int32_t SendWindowMessage(WindowMessage& message);
/// Queues the message for `DispatchWindowMessages`. False when its window does not exist.
bool PostWindowMessage(WindowMessage message);

/// One turn of the message loop: waits up to `timeoutMilliseconds` when there is nothing to do, takes in the back
/// end's events, delivers the queued messages, and then has every window with an invalid area paint. Input messages
/// first update the input state, and never reach a disabled window. Answers the number of queued messages handled.
int32_t DispatchWindowMessages(uint32_t timeoutMilliseconds = 0);

}  // namespace dioramix
