#pragma once

#include <cstdint>

#include "foundation/point.h"

// The state of the keyboard and the pointer. A host sets it before it hands an event to a component;
// `DispatchWindowMessages` does the same for the input messages that it delivers.

namespace dioramix {

/// Key codes as scenes and scripts give them. Letters and digits have the codes of 'A' to 'Z' and '0' to '9'.
enum class VirtualKey : uint8_t {
  None = 0x00,
  LeftButton = 0x01,
  RightButton = 0x02,
  MiddleButton = 0x04,
  Backspace = 0x08,
  Tab = 0x09,
  Return = 0x0D,
  Shift = 0x10,
  Control = 0x11,
  Alt = 0x12,
  Pause = 0x13,
  CapsLock = 0x14,
  Escape = 0x1B,
  Space = 0x20,
  PageUp = 0x21,
  PageDown = 0x22,
  End = 0x23,
  Home = 0x24,
  Left = 0x25,
  Up = 0x26,
  Right = 0x27,
  Down = 0x28,
  Insert = 0x2D,
  Delete = 0x2E,
  LeftSystem = 0x5B,
  RightSystem = 0x5C,
  Menu = 0x5D,
  Keypad0 = 0x60,  ///< The keypad's digits follow in order.
  KeypadMultiply = 0x6A,
  KeypadAdd = 0x6B,
  KeypadSubtract = 0x6D,
  KeypadDecimal = 0x6E,
  KeypadDivide = 0x6F,
  F1 = 0x70,  ///< The function keys follow in order.
  F4 = 0x73,
  F12 = 0x7B,
  Semicolon = 0xBA,
  Equals = 0xBB,
  Comma = 0xBC,  ///< Minus, period and slash follow in order.
  Backquote = 0xC0,
  LeftBracket = 0xDB,  ///< Backslash and the right bracket follow in order.
  Quote = 0xDE,
};

enum class MouseButton : uint32_t { Primary = 0, Secondary = 1 };

bool IsKeyDown(VirtualKey key);
/// The state as of the event being handled. It equals `IsKeyDown`, as the state never runs ahead of the events.
inline bool IsKeyStateDown(VirtualKey key) { return IsKeyDown(key); }
inline bool IsShiftDown() { return IsKeyDown(VirtualKey::Shift); }
inline bool IsControlDown() { return IsKeyDown(VirtualKey::Control); }
inline bool IsAltDown() { return IsKeyDown(VirtualKey::Alt); }
/// Every press of the key switches it.
bool IsCapsLockOn();
bool IsMouseButtonDown(MouseButton button);
/// In screen coordinates; see also `GetCursorPoint`.
Point GetPointerPosition();

/// Whether a key or mouse event, other than the wheel's, is waiting to be handled. Long work polls it to end early.
bool HasPendingInput();

void SetKeyDown(VirtualKey key, bool down);
void SetMouseButtonDown(MouseButton button, bool down);
/// Records where the pointer is. To move it, see `WarpPointer`.
void SetPointerPosition(Point screenPoint);
/// Everything up and off, and the pointer at the origin.
void ResetInputState();

}  // namespace dioramix
