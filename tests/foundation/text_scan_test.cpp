/*
 * Runs tables of texts through the integer and real parsers, each text twice: without a rest,
 * where leftovers make the call fail, and with one, where they are handed back.
 */
#include "foundation/text_scan.h"

#include <gtest/gtest.h>

namespace dioramix {
namespace {

template <class Number>
struct Case {
  std::string_view text;
  Number value;
  // What the call without a rest answers; text after a blank does not spoil it.
  bool clean;
  std::string_view rest;
};

TEST(TextScan, Integers) {
  // Each minus flips the sign, and overflow wraps: 4294967297 is 2^32 + 1 and gives 1.
  const Case<int32_t> cases[] = {
      {"  -42", -42, true, ""},   {"+-+7", -7, true, ""},      {"12a", 12, false, "a"},
      {"5-", 5, false, "-"},      {"", 0, false, ""},          {"-", 0, false, ""},
      {"12 34", 12, true, " 34"}, {"4294967297", 1, true, ""}, {"-2147483648", INT32_MIN, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Not 0, to show that a failed parse still writes its 0.
    int32_t value = 99;
    std::string_view rest;
    EXPECT_EQ(ParseInt(c.text, value), c.clean);
    EXPECT_EQ(value, c.value);
    // With a rest, the answer is whether a number was read. The table infers that from the value,
    // so a valid "0" cannot be added to it.
    EXPECT_EQ(ParseInt(c.text, value, &rest), c.value != 0);
    EXPECT_EQ(rest, c.rest);
  }
  uint32_t value = 0;
  EXPECT_FALSE(ParseUInt("-3", value));
}

TEST(TextScan, Reals) {
  // Digits after the ninth significant one are dropped, even before the point. Too large a number
  // fails with 0, too small a one is a valid 0.
  const Case<float> cases[] = {
      {".5", 0.5f, true, ""},
      {"3.", 3, true, ""},
      {"-2.25e1", -22.5f, true, ""},
      {"1D-3", 0.001f, true, ""},
      {"e5", 0, true, ""},
      {".", 0, false, ""},
      {"0.12345678901", 0.123456789f, true, ""},
      {"12345678901", 123456789.0f, true, ""},
      {"1.5x", 1.5f, false, "x"},
      {"1.5.2", 1.5f, false, ".2"},
      {"1e2.5", 100, false, ".5"},
      {"--1", 0, false, "-1"},
      {"3e38", 3e38f, true, ""},
      {"1e39", 0, false, ""},
      {"-0.1e40 1", 0, false, " 1"},
      {"1e999999999", 0, false, ""},
      {"1e-999999999", 0, true, ""},
      {"0e999999999", 0, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    float value = 99;
    std::string_view rest;
    EXPECT_EQ(ParseFloat(c.text, value), c.clean);
    EXPECT_FLOAT_EQ(value, c.value);
    ParseFloat(c.text, value, &rest);
    EXPECT_EQ(rest, c.rest);
  }
}

TEST(TextScan, FourCharacterCodesAreLeftAligned) {
  EXPECT_EQ(TextToFourCC("loc_ation"), "loc_"_cc);
  // The byte 0xE9 must not be sign-extended, and missing characters are zero bytes.
  EXPECT_EQ(TextToFourCC("a\xE9"), 0x61E90000u);
  EXPECT_EQ(TextToFourCC({}), 0u);
}

}  // namespace
}  // namespace dioramix
