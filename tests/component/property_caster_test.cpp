/*
 * Checks the conversions between property values, their text form and other property types. Text
 * is parsed into a typed value, optionally steered by a type hint, and then converted to the type
 * of the property that receives it. Most cases sit in tables whose results are compared as text,
 * so one column can describe values of many types. The later tests go through Lamp to cover units,
 * object links, commands and the error codes of copying.
 */
#include "component/property_caster.h"

#include "lamp.h"

namespace dioramix {
namespace {

using namespace property_type;
using PropertyCasterTest = LeakCheckedTest;

// Gives "refused" both for a missing value and for one that cannot be printed, so tables can
// expect a failure like any other result.
std::string TextOf(const std::optional<TypedValue>& value) {
  String text;
  return value && ConvertValueToText(*value, text) ? text.Str() : "refused";
}

TEST(ValueText, ParsesAndPrints) {
  const struct {
    const char* text;
    PropertyTypeCode type;
    bool parses;
    const char* value;
  } cases[] = {
      {"1, 2.25,0 and more", kPoint3, true, "1 2.25 0"},
      {" [1 2 3 ]", kPoint3, true, "1 2 3"},
      {"[1 2 3", kPoint3, false, "1 2 3"},
      {"5", kPoint3, true, "5 5 5"},
      {"[5]", kPoint3, false, "5 5 5"},
      {"1 2", kPoint3, false, "0 0 0"},
      {"2", kQuat, false, "0 0 0 0"},
      {"-3", kIntRect, true, "-3 -3 -3 -3"},
      {"-3 ", kIntRect, false, "0 0 0 0"},
      {"5 ]", kPoint3, false, "0 0 0"},
      {"[2\t]", kRect, false, "0 0 0 0"},
      {"7,", kPoint2, false, "0 0"},
      {"[7]", kInt, true, "7"},
      {"[7 ]", kInt, false, "7"},
      {"4294967295", kUint, true, "-1"},
      {"100", kReal, true, "100"},
      {"TRUE", kBool, true, "1"},
      {"falsehood", kBool, true, "0"},
      {"[0.5 ]", kBool, true, "1"},
      {"[true]", kBool, false, "1"},
      {"yes", kBool, false, "0"},
      {"1 0 0 0 1 0 0 0 1 4 5 6", kMatrix, true, "1 0 0 0 1 0 0 0 1 4 5 6"},
      {" a 1.50", kText, true, " a 1.50"},
      {" \t", kText, false, ""},
  };
  for (const auto& c : cases) {
    // Begins from the type's default, so the value column shows what a refused text left behind.
    TypedValue value = *DefaultValue(c.type);
    EXPECT_EQ(ConvertTextToValue(c.text, value), c.parses) << c.text;
    EXPECT_EQ(TextOf(value), c.value) << c.text;
  }

  // Reals and the integers of a rectangle shorten the text that they join.
  const struct {
    TypedValue value;
    const char* text;
  } joined[] = {
      {Point2{1.5f, 2}, "v1.1 [1.5 2]"},
      {Rect{1, 2, 3, 4}, "v1.1 [1 2 3 4]"},
      {7, "v1.10 [7]"},
  };
  for (const auto& j : joined) {
    String text = "v1.10 ";
    // The last argument asks for joining, which also adds the brackets that the plain form lacks.
    EXPECT_TRUE(ConvertValueToText(j.value, text, true));
    EXPECT_EQ(text, j.text);
  }
}

TEST(ValueText, ReadsTypeHints) {
  // A strict hint must stand in parentheses. Without them the whole text is left as the value;
  // with a type that is not accepted there, the hint is cut off but reported as invalid.
  const struct {
    const char* text;
    bool strict;
    PropertyTypeCode type;
    bool valid;
    const char* rest;
  } cases[] = {
      {"", false, kNone, true, ""},
      {"klr_int", false, kInt, true, ""},
      {"3dpt", false, kPoint3, true, ""},
      {"klr_quat", false, kQuat, true, ""},
      {"klr_real 2", true, kNone, true, "klr_real 2"},
      {" (klr_real )2.5", true, kReal, true, "2.5"},
      {"(klr_quat)1 0 0 0", true, kNone, false, "1 0 0 0"},
  };
  for (const auto& c : cases) {
    const TypeHint hint = ParseTypeHint(c.text, c.strict);
    EXPECT_EQ(std::tuple(hint.type, hint.valid, hint.rest), std::tuple(c.type, c.valid, std::string_view(c.rest)))
        << c.text;
  }
}

TEST_F(PropertyCasterTest, ConvertsBetweenPlainTypesInBothDirections) {
  const struct {
    TypedValue value;
    PropertyTypeCode type;
    const char* result;
  } cases[] = {
      {-1.7f, kInt, "-1"},
      {-1.7f, kIntRect, "-1 -1 -1 -1"},
      {1e30f, kInt, "2147483647"},
      {0xFFFFFF00u, kReal, "4294967040"},
      {16777217, kUint, "16777217"},
      {true, kPoint2, "1 1"},
      {Point2{1.5f, 2}, kRect, "1.5 2 0 0"},
      {Point3{1, 2, 0}, kBool, "0"},
      {Rect{1, 2, 3, 4}, kPoint3, "1 2 3"},
      {String("8 9"), kPoint2, "8 9"},
      {1.0f, kMatrix, "refused"},
      {Matrix34::Identity(), kReal, "refused"},
  };
  for (const auto& c : cases) {
    KLRComponentImpl holder;
    holder.AddProperty("from"_cc, TypeOfValue(c.value));
    holder.AddProperty("to__"_cc, c.type);
    holder.SetProperty("from"_cc, BytesOfValue(c.value));
    // Converts while reading, then while writing into a property of the target type; both ways
    // must give the same text.
    EXPECT_EQ(TextOf(GetPropertyAs(&holder, "from"_cc, c.type)), c.result);
    EXPECT_EQ(
        SetPropertyAs(&holder, "to__"_cc, c.value) ? TextOf(GetPropertyAs(&holder, "to__"_cc, c.type)) : "refused",
        c.result);
  }

  Lamp lamp;
  EXPECT_EQ(GetPropertyAs<String>(&lamp, "watt"_cc), "40");
  // 'file' is a path rather than plain text, and this route converts it neither from a number nor
  // to a String.
  EXPECT_FALSE(SetPropertyAs(&lamp, "file"_cc, 1.0f));
  EXPECT_FALSE(GetPropertyAs<String>(&lamp, "file"_cc));
}

TEST_F(PropertyCasterTest, RotationsArriveInThePropertysOwnUnit) {
  Lamp lamp;
  lamp.degrees = {60, 0, 0};
  const Quat turn = *GetPropertyAs<Quat>(&lamp, "rot_"_cc);
  // A turn of 60 degrees about x has the half angle 30: sin 30 = 0.5 and cos 30 = 0.8660254.
  EXPECT_TRUE(turn.IsNear({0.5f, 0, 0, 0.8660254f}));
  // Both rows are of type Point3, so the type alone cannot tell degrees from radians. 60 degrees
  // must arrive here as 1.0471976.
  EXPECT_TRUE(SetPropertyAs(&lamp, "rrot"_cc, turn));
  EXPECT_NEAR(lamp.radians.x, 1.0471976f, 1e-5f);

  // These are the sine and cosine of 15 degrees, hence a turn of 30 degrees about z.
  ASSERT_TRUE(SetPropertyFromText(&lamp, "turn"_cc, "0 0 0.25881905 0.96592583", "klr_quat"));
  EXPECT_EQ(CopyPropertyConverted(&lamp, "rot_"_cc, &lamp, "turn"_cc, false), kOk);
  EXPECT_NEAR(lamp.degrees.z, 30, 1e-3f);
}

TEST_F(PropertyCasterTest, AHintOfAnotherTypeReadsTheTextAndNeverItsBits) {
  Lamp lamp;
  // The integer 3 must become 3.0f; its bits read as a float would give a tiny number close to
  // zero.
  EXPECT_TRUE(SetPropertyFromText(&lamp, "watt"_cc, "3", "klr_int"));
  EXPECT_EQ(lamp.power, 3);
  EXPECT_TRUE(SetPropertyFromText(&lamp, "mode"_cc, "2.7", "klr_real"));
  EXPECT_EQ(lamp.mode, Lamp::Mode::Bright);
  EXPECT_TRUE(SetPropertyFromText(&lamp, "file"_cc, "a.b", "klr_str"));
  EXPECT_EQ(lamp.file, "a.b");

  // Of another size, or a text for a number and a number for a text.
  const struct {
    FourCC id;
    const char* text;
    const char* hint;
  } refused[] = {
      {"rot_"_cc, "1 2 3", "klr_real"}, {"rot_"_cc, "1 2 3 4", "klr_quat"}, {"mode"_cc, "1", "klr_bool"},
      {"watt"_cc, "5", "klr_str"},      {"file"_cc, "12", "klr_int"},
  };
  for (const auto& r : refused) EXPECT_FALSE(SetPropertyFromText(&lamp, r.id, r.text, r.hint)) << r.hint;
  // None of the refused calls may have changed a field.
  EXPECT_EQ(std::tuple(lamp.degrees, lamp.mode, lamp.power, lamp.file),
            std::tuple(Point3{}, Lamp::Mode::Bright, 3.0f, String("a.b")));

  // No text may turn into an object pointer, not even "1234 567" read as two floats, which
  // together are as large as a pointer.
  for (const char* hint : {"", "klr_str", "2dpt", "klr_unkn"}) {
    EXPECT_FALSE(SetPropertyFromText(&lamp, "next"_cc, "1234 567", hint));
  }

  EXPECT_FALSE(SetPropertyFromText(&lamp, "off_"_cc, "1"));
  // With a number to pass, writing to the command runs it, and the power drops from 3 to 0.
  EXPECT_TRUE(SetPropertyFromText(&lamp, "off_"_cc, "1", "klr_int"));
  EXPECT_EQ(lamp.power, 0);

  EXPECT_FALSE(SetPropertyFromText(&lamp, "more"_cc, "many", "real"));
  // The text was refused, but the property had already been added and holds zero.
  EXPECT_EQ(lamp.GetValue<float>("more"_cc), 0.0f);
}

TEST_F(PropertyCasterTest, CopyingTellsItsFailuresApart) {
  Lamp from;
  Lamp to;
  EXPECT_EQ(CopyPropertyConverted(nullptr, "watt"_cc, &from, "watt"_cc, false), kNotFound);
  // A missing source is no failure with the flag set.
  EXPECT_EQ(CopyPropertyConverted(&to, "more"_cc, &from, "none"_cc, true), kOk);
  // Without the flag a missing target is an error; with it, the same copy two lines down adds
  // 'more' and succeeds.
  EXPECT_EQ(CopyPropertyConverted(&to, "more"_cc, &from, "watt"_cc, false), kInvalidArgument);
  EXPECT_EQ(CopyPropertyConverted(&to, "next"_cc, &from, "next"_cc, false), kInvalidArgument);
  EXPECT_EQ(CopyPropertyConverted(&to, "more"_cc, &from, "watt"_cc, true), kOk);
  EXPECT_EQ(to.GetValue<float>("more"_cc), 40.0f);
  // Unlike SetPropertyAs, copying does turn a number into the text of a path.
  EXPECT_EQ(CopyPropertyConverted(&to, "file"_cc, &from, "watt"_cc, false), kOk);
  EXPECT_EQ(to.file, "40");
  // Written past SetPower, so the source holds a value that the target's setter refuses; that
  // refusal is reported as kOutOfMemory.
  from.power = -1;
  EXPECT_EQ(CopyPropertyConverted(&to, "watt"_cc, &from, "watt"_cc, false), kOutOfMemory);
}

}  // namespace
}  // namespace dioramix
