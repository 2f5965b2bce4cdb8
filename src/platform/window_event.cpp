#include "platform/window_event.h"

#include <utility>

namespace dioramix {
namespace {

using Kind = WindowEventKind;

constexpr std::pair<MessageId, Kind> kKinds[] = {
    {MessageId::Close, Kind::Close},
    {MessageId::Destroy, Kind::Close},
    {MessageId::Activate, Kind::Activated},
    {MessageId::Deactivate, Kind::Deactivated},
    {MessageId::Sizing, Kind::Sizing},
    {MessageId::Maximized, Kind::Maximized},
    {MessageId::Minimized, Kind::Minimized},
    {MessageId::Resized, Kind::Resized},
    {MessageId::LeftButtonDown, Kind::LeftButtonDown},
    {MessageId::LeftDoubleClick, Kind::LeftButtonDown},
    {MessageId::RightButtonDown, Kind::RightButtonDown},
    {MessageId::RightDoubleClick, Kind::RightButtonDown},
    {MessageId::LeftButtonUp, Kind::LeftButtonUp},
    {MessageId::RightButtonUp, Kind::RightButtonUp},
    {MessageId::MouseMove, Kind::MouseMove},
    {MessageId::KeyDown, Kind::KeyDown},
    {MessageId::SystemKeyDown, Kind::KeyDown},
    {MessageId::Char, Kind::Char},
    {MessageId::SystemChar, Kind::Char},
    {MessageId::KeyUp, Kind::KeyUp},
    {MessageId::SystemKeyUp, Kind::KeyUp},
    {MessageId::Paint, Kind::Paint},
    {MessageId::Timer, Kind::Timer},
    {MessageId::Command, Kind::Command},
    {MessageId::DropFiles, Kind::DropFiles},
    {MessageId::VerticalScroll, Kind::VerticalScroll},
    {MessageId::SetFocus, Kind::FocusGained},
};

/// The notification with which each class of control reports a double click.
constexpr std::pair<ControlClass, uint16_t> kDoubleClickCodes[] = {
    {ControlClass::Button, 5}, {ControlClass::ComboBox, 2}, {ControlClass::ListBox, 2}, {ControlClass::Static, 1}};

Kind KindOf(MessageId message) {
  for (const auto& [id, kind] : kKinds) {
    if (id == message) return kind;
  }
  return Kind::Other;
}

bool IsDoubleClick(const WindowMessage& message) {
  for (const auto& [control, code] : kDoubleClickCodes) {
    if (message.id == MessageId::Command && message.control == control) return message.notifyCode == code;
  }
  return message.id == MessageId::LeftDoubleClick || message.id == MessageId::RightDoubleClick;
}

}  // namespace

WindowEventData TranslateWindowMessage(const WindowMessage& message) {
  WindowEventData data{message.window, KindOf(message.id)};
  if (data.kind == Kind::Other) return data;

  const bool isMouse = IsMouseMessage(message.id);
  data.shift = isMouse ? message.mouseFlags.Has(MouseFlag::Shift) : IsShiftDown();
  data.control = data.command = isMouse ? message.mouseFlags.Has(MouseFlag::Control) : IsControlDown();
  data.alt = IsAltDown();
  data.capsLock = IsCapsLockOn();
  data.doubleClick = IsDoubleClick(message);

  if (isMouse || data.kind == Kind::DropFiles) {
    data.position = message.position;
  } else if (IsKeyMessage(message.id)) {
    data.charCode = static_cast<int8_t>(message.key);
    if (data.kind != Kind::Char) data.virtualKey = static_cast<VirtualKey>(message.key);
    data.repeat = data.kind != Kind::KeyUp && message.repeatCount > 1;
  } else if (data.kind == Kind::Command) {
    data.commandId = message.commandId;
    data.notifyCode = message.notifyCode;
  }
  return data;
}

}  // namespace dioramix
