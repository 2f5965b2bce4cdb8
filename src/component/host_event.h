#pragma once

#include <cstdint>

#include "foundation/rect.h"
#include "foundation/result.h"
#include "platform/window_message.h"

namespace dioramix {

class DeviceContext;

enum class HostEventCode : int32_t {
  ModalBegin = -10002,  ///< The floating display opened.
  ModalEnd = -10001,
  Idle = 0,
  LeftDown = 1,
  LeftUp = 2,
  RightDown = 3,
  RightUp = 4,
  MouseMove = 5,
  KeyDown = 7,  ///< Also a typed character, which follows its key.
  KeyUp = 8,
  Paint = 10,
  FocusGained = 14,
  FocusLost = 15,
  SetCursor = 16,
  Refresh = 17,  ///< In a record of the type HostEventType::Refresh: asks for a full redraw.
  Wheel = 20,
  Untranslated = 21,
};

enum class HostEventType : uint32_t { Base = 0, Input = 1, Refresh = 3 };

/// What was held when an event was made.
struct HostKeyState {
  bool leftButton = false;
  bool rightButton = false;
  bool command = false;  ///< Ctrl too, on this platform.
  bool shift = false;
  bool numLock = false;  ///< Never set by a host.
  bool alt = false;      ///< Key events only.
  bool control = false;
};

class HostEvent;

/// What a host hands to a component's HandleEvent.
class HostEventBase {
 public:
  explicit HostEventBase(HostEventCode eventCode, HostEventType type = HostEventType::Base)
      : code(eventCode), type_(type) {}

  /// This record if it is of that type, else null.
  HostEventBase* GetAs(HostEventType type) { return type == type_ ? this : nullptr; }
  HostEvent* AsHostEvent();

  HostEventCode code;

 private:
  HostEventType type_;
};

/// An input or paint event. Fields that do not apply to its code are zero.
class HostEvent : public HostEventBase {
 public:
  /// Set in `keyCode` when a key goes down or up, and clear for a typed character.
  static constexpr uint16_t kKeyBit = 0x8000;
  static constexpr ResultCode kUntranslated = 0x556E4576;  // 'UnEv'

  explicit HostEvent(HostEventCode eventCode = HostEventCode::Untranslated)
      : HostEventBase(eventCode, HostEventType::Input) {}

  /// kOk, or kUntranslated, changing nothing, for a message without a code: double-clicks and the wheel among them.
  /// Key messages take the modifiers from the platform's input state.
  ResultCode SetFromWindowMessage(const WindowMessage& message);

  int32_t x = 0;  ///< In the window's client coordinates.
  int32_t y = 0;
  HostKeyState keyState;

  /// For a key: kKeyBit and the code of a special key (1 home, 28 to 31 the arrows, ...), or 0. Else the character.
  /// Scenes read it as 'char'.
  uint16_t keyCode = 0;

  /// For a key: the virtual key as a signed byte, or the number of a function key. Else the character. Scenes read it
  /// as 'key_'.
  uint16_t charCode = 0;

  float wheelAmount = 0;  ///< In notches, away from the user.

  const DeviceContext* paintContext = nullptr;  ///< Paint: where to paint,
  Rect rect;                                    ///< and what.

 private:
  void TranslateVirtualKey(uint8_t key);
};

inline HostEvent* HostEventBase::AsHostEvent() { return static_cast<HostEvent*>(GetAs(HostEventType::Input)); }

}  // namespace dioramix
