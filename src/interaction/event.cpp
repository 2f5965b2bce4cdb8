/*
 * Exposes an input event to scripts as a table of properties, and posts events by name. Some
 * properties live in the object itself, such as the movement and the handled flag; others pass
 * through to the `HostEvent` that `hostEvent_` points to. `HostProperty` is the base of the
 * latter, and the coordinate and modifier helpers only supply it with a getter and a setter.
 */
#include "interaction/event.h"

#include <optional>

#include "component/host_event.h"
#include "scene/scene.h"

namespace dioramix {

template <class Get, class Set>
Property KLREvent::HostProperty(FourCC id, Get get, Set set) {
  // Without a host event, reading gives nothing and writing answers false, so the getters and
  // setters passed in may take the reference for granted.
  return Row::Value<int32_t>(
      id, [get](Self& self) { return self.hostEvent_ ? std::optional<int32_t>(get(*self.hostEvent_)) : std::nullopt; },
      [set](Self& self, int32_t value) {
        if (self.hostEvent_) set(*self.hostEvent_, value);
        return self.hostEvent_ != nullptr;
      });
}

// The member pointer picks the field, so one helper serves both axes. 'ucrd' and 'xcrd' share one
// field, and writing either changes both.
Property KLREvent::CoordinateProperty(FourCC id, int32_t HostEvent::*coordinate) {
  return HostProperty(
      id, [coordinate](HostEvent& host) { return host.*coordinate; },
      [coordinate](HostEvent& host, int32_t value) { host.*coordinate = value; });
}

template <class Key>
Property KLREvent::ModifierProperty(FourCC id, Key key) {
  // Any value but 0 presses the key: 2 is stored as true and reads back as 1.
  return HostProperty(
      id, [key](HostEvent& host) { return host.keyState.*key; },
      [key](HostEvent& host, int32_t value) { host.keyState.*key = value != 0; });
}

PropertyRows KLREvent::Properties() {
  // All the bits below the key bit. Were that bit 0x100, the mask would be 0xFF.
  constexpr uint16_t kCharacterBits = HostEvent::kKeyBit - 1;
  return {
      Row::Value<int32_t>("_dx_"_cc, &Self::GetDeltaX, &Self::SetDeltaX),
      Row::Value<int32_t>("_dy_"_cc, &Self::GetDeltaY, &Self::SetDeltaY),
      Row::Value<Point2>(
          "dxdy"_cc, [](Self& self) { return ToPoint2(self.delta_); },
          [](Self& self, Point2 delta) { self.delta_ = ToPoint(delta); }),
      Row::Value<int32_t>("eror"_cc, &Self::error_),
      Row::Raw("hnld"_cc, property_type::kInt, sizeof(int32_t), &Self::ReadHandled, &Self::WriteHandled),
      Row::Value<int32_t>("_du_"_cc, &Self::GetDeltaX, &Self::SetDeltaX),
      Row::Value<int32_t>("_dv_"_cc, &Self::GetDeltaY, &Self::SetDeltaY),
      CoordinateProperty("ucrd"_cc, &HostEvent::x),
      CoordinateProperty("vcrd"_cc, &HostEvent::y),
      CoordinateProperty("xcrd"_cc, &HostEvent::x),
      CoordinateProperty("ycrd"_cc, &HostEvent::y),
      Row::Value<float>(
          "xnrm"_cc, [](Self& self) { return self.normalizedPoint_.x; },
          [](Self& self, float x) { self.normalizedPoint_.x = x; }),
      Row::Value<float>(
          "ynrm"_cc, [](Self& self) { return self.normalizedPoint_.y; },
          [](Self& self, float y) { self.normalizedPoint_.y = y; }),
      HostProperty(
          "char"_cc, [](HostEvent& host) { return host.keyCode & kCharacterBits; },
          [](HostEvent& host, int32_t code) { host.keyCode = static_cast<uint16_t>(code); }),
      HostProperty(
          "key_"_cc, [](HostEvent& host) { return static_cast<int16_t>(host.charCode); },
          [](HostEvent& host, int32_t code) { host.charCode = static_cast<uint16_t>(code); }),
      ModifierProperty("shft"_cc, &HostKeyState::shift),
      ModifierProperty("ctrl"_cc, &HostKeyState::control),
      ModifierProperty("alt_"_cc, &HostKeyState::alt),
      ModifierProperty("cmmd"_cc, &HostKeyState::command),
      ModifierProperty("nums"_cc, &HostKeyState::numLock),
      // Whether the input is anything but a typed character.
      HostProperty(
          "clcr"_cc, [](HostEvent& host) { return host.keyCode == 0 || (host.keyCode & HostEvent::kKeyBit) != 0; },
          [](HostEvent& host, int32_t isKey) {
            // Replaces the key bit and keeps the character. Writing 'char' replaces the whole
            // code, this bit included, so when both are set 'clcr' has to come last. With no
            // character bits, writing 0 leaves a code of 0, which still reads as true.
            host.keyCode = static_cast<uint16_t>((host.keyCode & kCharacterBits) | (isKey ? HostEvent::kKeyBit : 0));
          }),
  };
}

// Resets only the handled flag and the error; the movement, the points and the host event stay.
void KLREvent::ClearOutcome() {
  handled_ = false;
  error_ = 0;
}

// The flag passes as one byte or as four.

bool KLREvent::ReadHandled(Bytes out) const { return WriteValue(handled_, out) || WriteValue<int32_t>(handled_, out); }

bool KLREvent::WriteHandled(ConstBytes value) {
  // Four bytes are tried before one, and any value but 0 means handled. A value that can be read
  // as neither leaves the flag alone and answers false.
  std::optional<int32_t> handled = ReadValue<int32_t>(value);
  if (!handled) handled = ReadValue<bool>(value);
  if (handled) handled_ = *handled != 0;
  return handled.has_value();
}

// `delay` is in seconds. False means that the scene did not take the event, which KLREventAction
// and KLRPostMessageAction report as kOutOfMemory and KLRSendEventAction ignores.
bool PostNamedEvent(KLRScene& scene, std::string_view name, float delay) {
  const ComPtr<KLREvent> event = MakeObject<KLREvent>();
  event->SetName(name);
  return scene.PostDelayedEvent(event.Get(), delay);
}

}  // namespace dioramix
