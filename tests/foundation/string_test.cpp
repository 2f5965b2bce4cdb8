/*
 * Pins down the string class at its edges: null against empty text, arguments that point into the
 * string itself, ranges past the end, attached read-only text, and the limits of formatting and
 * parsing. Most tests carry one string through several calls, so each expected text depends on all
 * the steps before it.
 */
#include "foundation/string.h"

#include <gtest/gtest.h>

#include <array>

namespace dioramix {
namespace {

TEST(String, NullIsEmptyButNotTheEmptyText) {
  String text;
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_TRUE(text == nullptr);
  EXPECT_FALSE(text == "");
  EXPECT_EQ(text.Compare(""), -1);
  EXPECT_EQ(String("").Compare(text), 1);
  // Assigning empty text to a null string leaves it null; only a string that has held text becomes
  // empty instead.
  EXPECT_TRUE(text.Assign(""));
  EXPECT_TRUE(text.IsNull());
  text.Assign("a");
  text.Assign("");
  EXPECT_TRUE(text == "");
  // Null sorts after empty text here, the reverse of Compare.
  EXPECT_EQ(SafeStrCmp(nullptr, ""), 1);
  EXPECT_EQ(SafeStrCmp("", nullptr), -1);
}

TEST(String, AssignsAtAnOffsetEvenFromItsOwnText) {
  String text = "abcdef";
  // No characters are put at offset 2, which just cuts the text there; the next call puts two of
  // "XYZ" at offset 1.
  text.Assign({}, String::kNone, 2);
  EXPECT_EQ(text.View(), "ab");
  text.Assign("XYZ", 2, 1);
  EXPECT_EQ(text.View(), "aXY");
  // Source and target are the same memory from here to AssignMid, so a string that moved or
  // overwrote its text before reading the source would spoil it.
  text.Append(text);
  text.Prepend(text.View().substr(4));
  EXPECT_EQ(text.View(), "XYaXYaXY");
  text.AssignMid(text, 2, 3);
  // The appended text ends at its zero byte, so only "!" arrives.
  text.Append(std::string_view("!\0?", 3));
  text.Fill('-', 2, text.Length());
  EXPECT_EQ(text.View(), "aXY!--");
}

TEST(String, ClampsRanges) {
  String text = "abc";
  EXPECT_FALSE(text.Delete(5, 1));
  EXPECT_TRUE(text.Delete(1, 100));
  // A start past the end and an empty source both succeed without changing the text, while the two
  // ranges after them are refused.
  EXPECT_TRUE(text.AssignMid("12345", 10));
  EXPECT_TRUE(text.AssignRange("", 2, 3));
  EXPECT_FALSE(text.AssignRange("12345", 3, 2));
  EXPECT_FALSE(text.AssignRange("12345", 5, 9));
  EXPECT_EQ(text.View(), "a");
  // Both ends of a range count, and the last is clamped: indices 3 and 4 give "45". AssignEndingAt
  // takes an end and a length instead.
  text.AssignRange("12345", 3, 99);
  EXPECT_EQ(text.View(), "45");
  text.AssignEndingAt("12345", 3, 2);
  EXPECT_EQ(text.View(), "34");
  text.AssignEndingAt("12345", 1, 9);
  EXPECT_EQ(text.View(), "12");

  // "12" needs a third place for its terminator.
  std::array<char, 2> tooSmall;
  EXPECT_FALSE(text.CopyTo(tooSmall));
}

TEST(String, ReadOnlyRefusesEveryChange) {
  String text;
  String other = "other";
  text.AttachConst(" 1.50 ");
  for (const bool changed :
       {text.Assign("x"), text.Append('x'), text.Prepend("x"), text.MakeUpper(), text.Delete(0, 1), text.TrimLeft(" "),
        text.TrimRight(" "), text.Format("x"), text.StripTrailingZeros(), text.Swap(other), text.Reserve(99)}) {
    EXPECT_FALSE(changed);
  }
  EXPECT_EQ(text.View(), " 1.50 ");
  // Free ends the attachment, and the string can be changed again.
  text.Free();
  EXPECT_TRUE(text.Assign("x"));
}

TEST(String, TokensKeepEscapedDelimiters) {
  const std::string_view source = R"(,a\,b,,c\)";
  String token;
  int32_t next = 0;
  ASSERT_TRUE(token.GetToken(source, next, &next, ","));
  EXPECT_EQ(token.View(), R"(a\,b)");
  // The leading comma is skipped, the escaped one at 3 stays in the token with its backslash, and
  // the one at 5 ends it, so the search goes on at 6.
  EXPECT_EQ(next, 6);
  ASSERT_TRUE(token.GetToken(source, next, &next, ","));
  EXPECT_EQ(token.View(), R"(c\)");
  EXPECT_FALSE(token.GetToken(source, next, &next, ","));
}

TEST(String, SearchesAndTrims) {
  String text = "\t a.b.c ";
  text.TrimLeft(" \t");
  text.TrimRight(" \t");
  text.MakeUpper();
  EXPECT_EQ(text.View(), "A.B.C");
  EXPECT_EQ(text.FindChar('.', 2), 3);
  EXPECT_EQ(text.ReverseFindChar('.', 2), 1);
  EXPECT_EQ(text.FindOneOf("CB"), 2);
  EXPECT_EQ(text.Find("", 5), String::kNone);
  // The end is exclusive: up to 4 only "B." is compared, up to 5 the X meets a C.
  EXPECT_TRUE(text.MatchAt("B.X", 2, 4));
  EXPECT_FALSE(text.MatchAt("B.X", 2, 5));
  EXPECT_TRUE(text.Equals("a.b.c", true));
}

TEST(String, FormatsWithinTheLimit) {
  String text = "kept";
  EXPECT_FALSE(text.Format("%1024s", ""));
  EXPECT_EQ(text.View(), "kept");
  // The limit of 1023 characters holds for the formatted piece, not for the whole string.
  EXPECT_TRUE(text.AppendFormat("%1023s", ""));
  EXPECT_EQ(text.Length(), 1027);
}

TEST(String, ShortensEveryRealOfTheTextThatItAppendsTo) {
  String text = "v1.10 a.b ";
  text.AppendFormatReal(3, "%f %f %f", 1.5, 2.0, 0.12345);
  // The text already there is shortened too: "1.10" loses its zero and "a.b" its point.
  EXPECT_EQ(text.View(), "v1.1 ab 1.5 2 0.123");
  text = "2.50 ";
  EXPECT_FALSE(text.AppendFormatReal(-1, "%s", std::string(1024, 'x').c_str()));
  EXPECT_EQ(text.View(), "2.50 ");
  text = "10.0 20.50 100 1.0.0";
  text.StripTrailingZeros();
  EXPECT_EQ(text.View(), "10 20.5 100 1.0");
}

TEST(String, ParsesAtAnIndex) {
  const String text = "x 12,3.5";
  int32_t integer = 0, end = 0;
  float real = 0;
  // Without a place to store the end, anything left after the number is a failure.
  EXPECT_FALSE(text.ParseInt(integer, 1));
  EXPECT_TRUE(text.ParseInt(integer, 1, &end));
  EXPECT_EQ(integer, 12);
  EXPECT_TRUE(text.ParseFloat(real, end + 1, &end));
  EXPECT_EQ(end, String::kNone);
  EXPECT_FALSE(text.ParseFloat(real, text.Length()));
  EXPECT_EQ(real, 3.5f);
}

}  // namespace
}  // namespace dioramix
