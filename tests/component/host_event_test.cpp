/*
 * Checks how window messages become host events, with codes for keys and characters and none for a
 * double click.
 */
#include "component/host_event.h"

#include <gtest/gtest.h>

namespace dioramix {
namespace {

TEST(HostEvent, TranslatesKeysAndCharacters) {
  const struct {
    MessageId id;
    uint32_t key;
    bool shift;
    uint16_t keyCode;
    // 0x74 gives 5, and with Shift 5 + 16 = 21; 0xBA becomes 0xFFBA, as a signed byte does when
    // widened.
    uint16_t charCode;
  } cases[] = {
      {MessageId::KeyDown, 0x24, false, 0x8001, 0x24},   {MessageId::KeyDown, 'A', false, 0x8000, 'A'},
      {MessageId::KeyUp, 0x74, false, 0x8010, 5},        {MessageId::KeyDown, 0x74, true, 0x8010, 21},
      {MessageId::KeyDown, 0xBA, false, 0x8000, 0xFFBA}, {MessageId::Char, 'a', false, 'a', 'a'},
  };
  for (const auto& c : cases) {
    // Set for every case, so that Shift does not carry over to the next.
    SetKeyDown(VirtualKey::Shift, c.shift);
    HostEvent event;
    EXPECT_EQ(event.SetFromWindowMessage({.id = c.id, .key = c.key}), kOk);
    EXPECT_EQ(std::pair(event.keyCode, event.charCode), std::pair(c.keyCode, c.charCode)) << c.key;
  }
}

TEST(HostEvent, ADoubleClickHasNoCode) {
  HostEvent event;
  EXPECT_EQ(event.SetFromWindowMessage({.id = MessageId::LeftDoubleClick, .position = {3, 4}}),
            HostEvent::kUntranslated);
  EXPECT_EQ(event.code, HostEventCode::Untranslated);
  // The message's x was 3: an untranslated event does not take the position.
  EXPECT_EQ(event.x, 0);
}

}  // namespace
}  // namespace dioramix
