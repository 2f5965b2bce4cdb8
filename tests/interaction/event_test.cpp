/*
 * Properties of a `KLREvent` are written and read through their four-letter ids, to pin down how
 * values are converted on the way. Some live in the event itself, others in a host record that the
 * event only points to, so those have no value until a record is set.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "component/host_event.h"
#include "interaction/event.h"

namespace dioramix {
namespace {

// Reading back gives the stored whole numbers, not what was written: 1.9 returns as 1 and -1.9 as
// -1. A NaN becomes 0, and values beyond the range stop at its ends.
TEST(EventTest, MovementAsPointsIsTruncatedTowardZeroAndSaturates) {
  constexpr float kHuge = 1e20f;
  const struct {
    Point2 written;
    Point stored;
  } cases[] = {
      {{1.9f, -1.9f}, {1, -1}},
      {{std::nanf(""), kHuge}, {0, std::numeric_limits<int32_t>::max()}},
      {{-kHuge, -std::numeric_limits<float>::infinity()}, {INT32_MIN, INT32_MIN}},
  };
  const ComPtr<KLREvent> event = MakeObject<KLREvent>();
  for (const auto& c : cases) {
    // One event serves all cases, so a failed write would leave the previous case's numbers to be
    // compared.
    ASSERT_TRUE(event->SetValue("dxdy"_cc, c.written));
    EXPECT_EQ(event->GetDeltaX(), c.stored.x);
    EXPECT_EQ(event->GetDeltaY(), c.stored.y);
    EXPECT_EQ(event->GetValue<Point2>("dxdy"_cc), ToPoint2(c.stored));
  }
}

TEST(EventTest, HandledFlagPassesAsOneByteOrAsFour) {
  const ComPtr<KLREvent> event = MakeObject<KLREvent>();
  // Any nonzero value counts as handled and reads back as 1.
  EXPECT_TRUE(event->SetValue<int32_t>("hnld"_cc, 7));
  EXPECT_TRUE(event->IsHandled());
  EXPECT_EQ(event->GetValue<int32_t>("hnld"_cc), 1);
  EXPECT_TRUE(event->SetValue<uint8_t>("hnld"_cc, 0));
  EXPECT_EQ(event->GetValue<uint8_t>("hnld"_cc), 0);
  EXPECT_FALSE(event->SetValue<uint16_t>("hnld"_cc, 1)) << "two bytes are neither";
  EXPECT_EQ(event->GetPropertySize("hnld"_cc), 4);
}

TEST(EventTest, KeysAndCoordinatesComeFromTheHostRecordAlone) {
  const ComPtr<KLREvent> event = MakeObject<KLREvent>();
  for (const FourCC id : {"xcrd"_cc, "char"_cc, "key_"_cc, "shft"_cc, "clcr"_cc}) {
    EXPECT_TRUE(event->HasProperty(id));
    EXPECT_EQ(event->GetValue<int32_t>(id), std::nullopt) << "a posted event has no host record";
  }

  HostEvent key(HostEventCode::KeyDown);
  key.x = 50;
  // The key bit is split off on reading: `char` gives the 4 alone and `clcr` tells that the bit
  // was set. The second record has no such bit and gives 0.
  key.keyCode = HostEvent::kKeyBit | 4;
  // As a signed 16-bit number this is 65520 - 65536 = -16.
  key.charCode = 0xFFF0;
  key.keyState.shift = true;
  event->SetHostEvent(&key);
  EXPECT_EQ(event->GetValue<int32_t>("xcrd"_cc), 50);
  EXPECT_EQ(event->GetValue<int32_t>("char"_cc), 4);
  EXPECT_EQ(event->GetValue<int32_t>("clcr"_cc), 1);
  EXPECT_EQ(event->GetValue<int32_t>("key_"_cc), -16) << "a key code is signed";
  EXPECT_EQ(event->GetValue<int32_t>("shft"_cc), 1);
  // The write goes through to the record itself, where 5 becomes true.
  EXPECT_TRUE(event->SetValue<int32_t>("ctrl"_cc, 5));
  EXPECT_TRUE(key.keyState.control);

  HostEvent typed(HostEventCode::KeyDown);
  typed.keyCode = 'a';
  event->SetHostEvent(&typed);
  EXPECT_EQ(event->GetValue<int32_t>("clcr"_cc), 0);
  EXPECT_EQ(event->GetValue<int32_t>("char"_cc), 'a');
  // The event was made first and so outlives both records; this drops its pointer before they go.
  event->SetHostEvent(nullptr);
}

}  // namespace
}  // namespace dioramix
