/*
 * Checks interpolated values against numbers worked out by hand, mostly on short tracks built from
 * key text, where s marks a Catmull-Rom key, t one with tension, continuity and bias, and a bare
 * bracket a linear one. Evaluate gives the value at a time, or nothing when the value is not
 * finite or does not fit the type asked for. The last tests cover kind ids and cloning.
 */
#include "animation/interpolators/interpolator.h"

#include <limits>
#include <numbers>

#include "../animation_fixture.h"
#include "animation/interpolators/ease_curve.h"
#include "animation/interpolators/spline_interpolators.h"
#include "animation/keys/key_format.h"
#include "animation/keys/numeric_key.h"

namespace dioramix {
namespace {

constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2;

using InterpolatorTest = AnimationTest;

TEST_F(InterpolatorTest, EaseCurveAcceleratesCruisesAndBrakes) {
  // In and out are the shares of the segment spent speeding up and braking. With 0.5 and 0.5, t =
  // 0.25 gives 0.25 * 0.25 / 0.5 = 0.125. Shares that add up to more than 1 are scaled down to 1:
  // 0.8 and 0.8 act as 0.5 and 0.5, so t = 0.75 gives 1 - 0.125 = 0.875.
  const struct {
    float t, in, out, eased;
  } cases[] = {{0.3f, 0, 0, 0.3f},
               {0.25f, 0.5f, 0.5f, 0.125f},
               {0.75f, 0.8f, 0.8f, 0.875f},
               {0.5f, 0.2f, 0, 0.8f / 1.8f},
               {1, 0.2f, 0, 1},
               {0, 0, 1, 0}};
  for (const auto& test : cases) EXPECT_FLOAT_EQ(EaseCurve(test.t, test.in, test.out), test.eased) << &test - cases;
}

TEST_F(InterpolatorTest, ShapesASegment) {
  // Halfway through a segment a spline gives the mean of both values plus an eighth of the first
  // tangent minus the second: values 1 and 4 with tangents 2 and 4 give 2.5 - 0.25 = 2.25. A
  // tangent is weighted by twice the gap before its key over the sum of the gaps on both sides, so
  // gaps of 3 and 1 give 3/2. The linear case takes the last number of its first key and the
  // middle one of the next as its eases.
  const struct {
    const char* text;
    std::vector<float> times;
    float time, value;
  } cases[] = {
      {"[0 0.9 0.5] [1 0.5 0.9]", {0, 1}, 0.25f, 0.125f},
      {"s[0] s[1]", {0, 2}, 1, 0.375f},                            // leaves its first key at rest
      {"s[0] s[1] s[4] s[9]", {0, 1, 2, 3}, 1.5f, 2.25f},          // tangents 2 and 4
      {"s[0] s[1] s[4] s[9]", {0, 3, 4, 7}, 3.5f, 2.625f},         // weighted 3/2 and 1/2
      {"t[0] t[1 1 0 0] t[4] t[9]", {0, 1, 2, 3}, 1.5f, 2},        // tangents 0 and 4
      {"t[0] t[1 0 0 1] t[4 0 1 0] t[9]", {0, 1, 2, 3}, 1.5f, 2},  // tangents 1 and 5
      {"t[0] s[1] t[4 1 0 0] t[9]", {0, 1, 2, 3}, 1.5f, 2.25f},    // the next key's tension is ignored
      {"s[0] s[1] s[4] s[9]", {0, 1, 2, 3}, 7, 9},
  };
  for (const auto& test : cases) {
    EXPECT_FLOAT_EQ(Track("1D", test.text, test.times)->Evaluate<float>(test.time).value(), test.value) << test.text;
  }
}

TEST_F(InterpolatorTest, SplineNoticesEveryChangeToWhatShapesIt) {
  const auto keys = Track("1D", "t[0] t[1] t[4] t[9]");
  EXPECT_EQ(keys->Evaluate<float>(1.5f), 2.25f);
  // The tangent at key 2 falls from 4 to 2, the same as at key 1, so the two cancel out and leave
  // the mean, 2.5.
  keys->GetKey(3)->AsNumeric()->SetValue(5);
  EXPECT_EQ(keys->Evaluate<float>(1.5f), 2.5f);
  // A gap of 3 after key 2 halves its tangent to 1, which gives 2.5 + (2 - 1) / 8 = 2.625.
  keys->GetKey(3)->SetTime(5);
  EXPECT_EQ(keys->Evaluate<float>(1.5f), 2.625f);
  // Full tension brings the tangent at key 2 to 0, for 2.5 + 2 / 8 = 2.75. The same at key 1 then
  // leaves the mean again.
  keys->GetInterpolator(2)->SetValue("T"_cc, 1.0f);
  EXPECT_EQ(keys->Evaluate<float>(1.5f), 2.75f);
  keys->GetInterpolator(1)->SetValue("T"_cc, 1.0f);
  EXPECT_EQ(keys->Evaluate<float>(1.5f), 2.5f);
}

TEST_F(InterpolatorTest, ArcTableMeasuresABend) {
  // The arch (t, t - t^2) bends by 53 degrees at its middle, by 27 in each half, and by less than 18 in each quarter.
  ArcLengthTable table;
  table.Build(HermiteCurve{{0, 0}, {1, 0}, {1, 1}, {1, -1}});
  const float outer = std::hypot(0.25f, 0.1875f);
  const float inner = std::hypot(0.25f, 0.0625f);
  const float half = std::hypot(0.5f, 0.25f);
  const float total = outer + half + inner + outer;
  EXPECT_EQ(table.GetEntries().size(), 5u);
  // The table is linear between its entries, so half the length of the first quarter maps to half
  // its parameter.
  EXPECT_NEAR(table.Reparameterize(outer / total / 2), 0.125f, 1e-6f);
  EXPECT_NEAR(table.Reparameterize((outer + half) / total), 0.5f, 1e-6f);
  EXPECT_EQ(table.Reparameterize(1), 1);
  // A share of the length past the end is answered with -1 and not held at the last parameter.
  EXPECT_EQ(table.Reparameterize(1.5f), -1);
}

TEST_F(InterpolatorTest, RefusesValuesThatAreNotFiniteOrOfAnotherSize) {
  // Keys a second apart, of values that no text gives.
  const auto track = [](std::string_view type, Interpolation interpolation, std::initializer_list<KeyValue> values) {
    const ComPtr<KLRKeysAnimator> keys = Empty(type);
    const KLRKeyFormat format(*keys, FindKeyKind(type)->kind);
    float time = 0;
    // Adding a key succeeds even when its value is infinite; the refusal comes later, from
    // Evaluate.
    for (const KeyValue& value : values) EXPECT_TRUE(format.AddKey(time++, value, 0, false, interpolation));
    keys->UpdateDuration();
    keys->Prepare();
    return keys;
  };
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  const std::initializer_list<KeyValue> huge = {Point3{}, Point3{kInfinity, 1, 0}, Point3{0, 5, 0}};
  EXPECT_FALSE(track("3D", Interpolation::CatmullRom, huge)->Evaluate<Point3>(0.5f));
  EXPECT_FALSE(track("R3D", Interpolation::CatmullRom, huge)->Evaluate<Point3>(0.5f));
  EXPECT_FALSE(track("1D", Interpolation::Linear, {0.0f, kInfinity})->Evaluate<float>(0.5f));
  // Large but finite values must still pass, although their squares overflow a float.
  EXPECT_TRUE(Track("3D", "s[0 0 0] s[1e30 1 0] s[0 5e30 0]")->Evaluate<Point3>(0.5f));

  EXPECT_FALSE(Track("RECT", "[1 2 3 4]")->Evaluate<Point3>(0));
  EXPECT_FALSE(Track("Int", "[1]")->Evaluate<Point3>(0));
  EXPECT_FALSE(Track("2D", "s[1 2]")->Evaluate<Matrix34>(0));
  EXPECT_FALSE(Track("2D", "s[1 2]")->Evaluate<IUnknown*>(0));
  EXPECT_EQ(Track("2D", "s[1 2]")->Evaluate<Point3>(0), (Point3{1, 2, 0}));
  EXPECT_FALSE(Track("R3D", "[1 2 3]")->Evaluate<float>(0));
}

TEST_F(InterpolatorTest, RotationsGoToTheRadianProperty) {
  const auto keys = Track("R3D", "[0 0 0] [0 90 0]");
  const auto euler = AddPuppet(*keys, "rot_"_cc);
  const auto converted = AddPuppet(*keys, "quat"_cc);
  keys->Animate(0.5f);
  EXPECT_THAT(euler->radians, IsCloseTo(Point3{0, kQuarterTurn / 2, 0}));
  // The target was bound to its property in degrees, yet the turn lands in the one in radians and
  // leaves this one untouched.
  EXPECT_EQ(euler->degrees, Point3{});
  EXPECT_THAT(converted->turn, IsCloseTo(Quat::FromAxisRotation(kQuarterTurn / 2, 1)));

  Matrix34 matrix;
  matrix.SetTranslation({1, 2, 3});
  // At time 1 the full 90 degrees about y take (0, 0, 1) to (1, 0, 0). The translation set before
  // has to survive the call, and adds (1, 2, 3).
  ASSERT_TRUE(keys->Evaluate(WritableBytesOf(matrix), property_type::kMatrix, 1));
  EXPECT_THAT(matrix.TransformPoint({0, 0, 1}), IsCloseTo(Point3{2, 2, 3}));

  context.version = 3;
  // In version 3 the result is slightly more than 50 * pi / 180 = 0.87266. The difference of about
  // 0.0009 is beyond what the matcher lets through, so the two conversions cannot be confused.
  EXPECT_THAT(*Track("R3D", "[50 0 0]")->Evaluate<Point3>(0), IsCloseTo(Point3{0.87353735f, 0, 0}));
}

TEST_F(InterpolatorTest, RotationSplineAboutOneAxisMovesLikeItsAngle) {
  for (const std::string shape : {"", " 0.5 -0.25 0.5"}) {
    const auto turn = Track("R3D", "t[0 0 0] t[0 0 10" + shape + "] t[0 0 40" + shape + "] t[0 0 80]", {0, 3, 4, 6});
    const auto angle = Track("1D", "t[0] t[10" + shape + "] t[40" + shape + "] t[80]", {0, 3, 4, 6});
    for (const float time : {1.0f, 3.25f, 5.0f, 6.0f}) {
      EXPECT_NEAR(turn->Evaluate<Point3>(time)->z * 90 / kQuarterTurn, *angle->Evaluate<float>(time), 0.01f) << time;
    }
  }
  EXPECT_NEAR(KLRQuatBezier::Distance({}, Quat::FromAxisRotation(2, 0)), 2, 1e-5f);
}

TEST_F(InterpolatorTest, KeysAndInterpolatorsAnswerTheIdsOfTheirKinds) {
  using namespace kind_id;
  const auto kindsOf = [](KLRKeysAnimator& keys, int32_t index) {
    std::vector<Guid> kinds;
    // Kinds are collected in the order of this list, so the expected lists have to keep that
    // order.
    for (const Guid& kind : {kNumericKey, kRelativeKey, kRelativeRotationKey, kLinear, kSpline, kCatmullRom, kTcb,
                             kRotation, kCatmullRomRotation, kTcbRotation}) {
      if (keys.GetKey(index)->FindInterface(kind) || keys.GetInterpolator(index)->FindInterface(kind)) {
        kinds.push_back(kind);
      }
    }
    return kinds;
  };
  const auto line = Track("1D", "[1] s+[1]");
  EXPECT_EQ(kindsOf(*line, 0), (std::vector{kNumericKey, kLinear}));
  EXPECT_EQ(kindsOf(*line, 1), (std::vector{kNumericKey, kRelativeKey, kSpline, kCatmullRom}));
  EXPECT_EQ(kindsOf(*Track("QUAT", "t+[0 0 0 1]"), 0),
            (std::vector{kNumericKey, kRelativeKey, kRelativeRotationKey, kSpline, kTcb, kRotation, kTcbRotation}));
}

TEST_F(InterpolatorTest, CloneHasTheSameClassAndProperties) {
  const auto source = MakeObject<KLRTCBSplineRotationInterpolator>();
  source->SetName("swing");
  source->SetTCB({1, 2, 3});
  source->SetEase({0.25f, 0.5f});
  const ComPtr<KLRInterpolator> clone = source->Clone();
  EXPECT_TRUE(clone->IsRotation());
  EXPECT_EQ(clone->GetName(), "swing");
  EXPECT_EQ(clone->GetTCB(), source->GetTCB());
  EXPECT_EQ(clone->GetEase(), source->GetEase());
  EXPECT_EQ(clone->GetPropertyId(3), "ET"_cc);
}

}  // namespace
}  // namespace dioramix
