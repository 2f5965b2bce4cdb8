/*
 * Holds one process-wide record of keys, caps lock and pointer, which the setters write and the
 * queries read. Mouse buttons are stored as keys, so both kinds of query read the same bits.
 */
#include "platform/input.h"

#include <bitset>

namespace dioramix {
namespace {

struct InputState {
  // One bit for each value of the 8-bit key code, so no key can index past the end.
  std::bitset<256> keys;
  bool capsLock = false;
  Point pointer;
};
constinit InputState state;

VirtualKey KeyOf(MouseButton button) {
  switch (button) {
    case MouseButton::Primary: return VirtualKey::LeftButton;
    case MouseButton::Secondary: return VirtualKey::RightButton;
  }
  return VirtualKey::None;
}

}  // namespace

bool IsKeyDown(VirtualKey key) { return state.keys[static_cast<size_t>(key)]; }

bool IsCapsLockOn() { return state.capsLock; }

bool IsMouseButtonDown(MouseButton button) { return IsKeyDown(KeyOf(button)); }

Point GetPointerPosition() { return state.pointer; }

void SetKeyDown(VirtualKey key, bool down) {
  // Keeps bit 0 clear, so a button that KeyOf does not know reads as up.
  if (key == VirtualKey::None) return;
  // Compared with the old bit, so this must come before the write. A held key that repeats its
  // press switches caps lock once.
  if (key == VirtualKey::CapsLock && down && !IsKeyDown(key)) state.capsLock = !state.capsLock;
  state.keys[static_cast<size_t>(key)] = down;
}

void SetMouseButtonDown(MouseButton button, bool down) { SetKeyDown(KeyOf(button), down); }

void SetPointerPosition(Point screenPoint) { state.pointer = screenPoint; }

void ResetInputState() { state = {}; }

}  // namespace dioramix
