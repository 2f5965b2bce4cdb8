/*
 * Turns a window message into the event record that a component receives. One table picks the
 * event code, and the kind of message then decides where the key state, position and key codes
 * come from. Virtual keys take a further step, which reads the key state just stored.
 */
#include "component/host_event.h"

#include <optional>
#include <utility>

#include "platform/input.h"

namespace dioramix {
namespace {

// Char shares its code with KeyDown; kKeyBit in `keyCode`, set only for virtual keys, tells the
// two apart.
constexpr std::pair<MessageId, HostEventCode> kEventCodes[] = {
    {MessageId::LeftButtonDown, HostEventCode::LeftDown},
    {MessageId::LeftButtonUp, HostEventCode::LeftUp},
    {MessageId::RightButtonDown, HostEventCode::RightDown},
    {MessageId::RightButtonUp, HostEventCode::RightUp},
    {MessageId::MouseMove, HostEventCode::MouseMove},
    {MessageId::KeyDown, HostEventCode::KeyDown},
    {MessageId::Char, HostEventCode::KeyDown},
    {MessageId::KeyUp, HostEventCode::KeyUp},
    {MessageId::Paint, HostEventCode::Paint},
    {MessageId::SetFocus, HostEventCode::FocusGained},
    {MessageId::KillFocus, HostEventCode::FocusLost},
    {MessageId::SetCursor, HostEventCode::SetCursor},
};

constexpr uint16_t kFunctionKeyCode = 16;
constexpr uint16_t kShiftedFunctionKeyOffset = 16;

constexpr std::pair<VirtualKey, uint16_t> kSpecialKeyCodes[] = {
    {VirtualKey::Home, 1},    {VirtualKey::End, 4},       {VirtualKey::Insert, 5},      {VirtualKey::Control, 6},
    {VirtualKey::PageUp, 11}, {VirtualKey::PageDown, 12}, {VirtualKey::LeftSystem, 14}, {VirtualKey::RightSystem, 15},
    {VirtualKey::Alt, 16},    {VirtualKey::Menu, 17},     {VirtualKey::Left, 28},       {VirtualKey::Right, 29},
    {VirtualKey::Up, 30},     {VirtualKey::Down, 31},     {VirtualKey::Delete, 127},
};

// An empty result lets each caller choose its fallback: an unlisted message is refused, an
// unlisted key counts as 0.
template <class Key, class Value, size_t kCount>
std::optional<Value> LookUp(const std::pair<Key, Value> (&table)[kCount], Key key) {
  for (const auto& entry : table) {
    if (entry.first == key) return entry.second;
  }
  return std::nullopt;
}

// Ctrl sets both `command` and `control`. `alt` is left out and so stays false.
HostKeyState KeyStateOf(Flags<MouseFlag> held) {
  return {.leftButton = held.Has(MouseFlag::LeftButton),
          .rightButton = held.Has(MouseFlag::RightButton),
          .command = held.Has(MouseFlag::Control),
          .shift = held.Has(MouseFlag::Shift),
          .control = held.Has(MouseFlag::Control)};
}

HostKeyState CurrentKeyState() {
  return {.leftButton = IsKeyStateDown(VirtualKey::LeftButton),
          .rightButton = IsKeyStateDown(VirtualKey::RightButton),
          .command = IsControlDown(),
          .shift = IsShiftDown(),
          .alt = IsAltDown(),
          .control = IsControlDown()};
}

}  // namespace

ResultCode HostEvent::SetFromWindowMessage(const WindowMessage& message) {
  const std::optional<HostEventCode> translated = LookUp(kEventCodes, message.id);
  // Returns before the first write, so a refused message leaves the event as it was.
  if (!translated) return kUntranslated;
  code = *translated;

  if (IsMouseMessage(message.id)) {
    keyState = KeyStateOf(message.mouseFlags);
    x = message.position.x;
    y = message.position.y;
  } else if (message.id == MessageId::Char) {
    keyState = CurrentKeyState();
    keyCode = charCode = static_cast<uint16_t>(message.key);
  } else if (IsKeyMessage(message.id)) {
    // Must come before the translation, which reads `keyState.shift`.
    keyState = CurrentKeyState();
    TranslateVirtualKey(static_cast<uint8_t>(message.key));
  }
  return kOk;
}

void HostEvent::TranslateVirtualKey(uint8_t key) {
  const auto virtualKey = static_cast<VirtualKey>(key);
  if (virtualKey >= VirtualKey::F1 && virtualKey <= VirtualKey::F12) {
    // The function keys share this one code; the number in `charCode` says which was pressed.
    keyCode = kKeyBit | kFunctionKeyCode;
    // F3 gives 3, and 3 + 16 = 19 with Shift.
    charCode = key - static_cast<uint8_t>(VirtualKey::F1) + 1 + (keyState.shift ? kShiftedFunctionKeyOffset : 0);
  } else {
    // Left gives 0x8000 | 28 = 0x801C; a key outside the table gives the bare 0x8000.
    keyCode = kKeyBit | LookUp(kSpecialKeyCodes, virtualKey).value_or(0);
    // The sign fills the upper byte: key 0xBE becomes 0xFFBE, while keys below 0x80 keep their
    // value.
    charCode = static_cast<uint16_t>(static_cast<int8_t>(key));  // Stored scenes compare with the signed value.
  }
}

}  // namespace dioramix
