/*
 * Checks the matrix, transform-parts, quaternion and Runge-Kutta code against values worked out by
 * hand and against one another. Points behave as row vectors: a product applies its left matrix
 * first, and the fourth row holds the translation. The two Near overloads compare within a
 * distance of 1e-5, because sines and cosines of float angles seldom come out exact. Where a
 * decomposition has no single answer, the tests rebuild the matrix and compare that instead.
 */
#include <gtest/gtest.h>

#include <array>

#include "foundation/matrix34.h"
#include "foundation/numeric.h"
#include "foundation/quat.h"
#include "foundation/runge_kutta.h"

namespace dioramix {
namespace {

constexpr float kTolerance = 1e-5f;
constexpr float kQuarterTurn = kPiF / 2;

testing::AssertionResult Near(Point3 actual, Point3 expected) {
  // A distance that is not a number fails too, because the comparison is then false.
  if (Distance(actual, expected) < kTolerance) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "got " << actual.x << ", " << actual.y << ", " << actual.z;
}

testing::AssertionResult Near(const Matrix34& actual, const Matrix34& expected) {
  for (size_t row = 0; row < 4; ++row) {
    if (auto result = Near(actual.Row(row), expected.Row(row)); !result) return result << " in row " << row;
  }
  return testing::AssertionSuccess();
}

constexpr TransformParts kGeneral = {{2, 3, 4}, {0.1f, -0.2f, 0.3f}, {0.1f, 0.2f, 0.3f}, {1, 2, 3}};

TEST(Matrix34, StepsApplyInOrderAndTurnTheirOwnWay) {
  Matrix34 matrix = Matrix34::Identity();
  matrix.Translate({1, 0, 0});
  // Each step acts on the translation gathered so far: the turn about Z takes (1, 0, 0) to (0, -1,
  // 0), the one about X takes that to (0, 0, 1), and the one about Y brings it back to (1, 0, 0),
  // which the scale stretches to 5.
  matrix.RotateZ(kQuarterTurn);
  EXPECT_TRUE(Near(matrix.Translation(), {0, -1, 0}));
  matrix.RotateX(kQuarterTurn);
  EXPECT_TRUE(Near(matrix.Translation(), {0, 0, 1}));
  matrix.RotateY(kQuarterTurn);
  matrix.Scale({5, 1, 1});
  EXPECT_TRUE(Near(matrix.Translation(), {5, 0, 0}));

  const Matrix34 then = kGeneral.ToMatrix();
  EXPECT_TRUE(Near((matrix * then).TransformPoint({0, 1, 0}), then.TransformPoint(matrix.TransformPoint({0, 1, 0}))));
}

TEST(Matrix34, Inverts) {
  const Matrix34 matrix = kGeneral.ToMatrix();
  EXPECT_TRUE(Near(matrix * matrix.GetInverse(), Matrix34::Identity()));
  // The cube of 1e-20 is far below the smallest float, so an inverse that divided by a plain float
  // determinant would fail here.
  EXPECT_FLOAT_EQ(Matrix34(1e-20f).GetInverse()[0], 1e20f);
  // The second row is zero, so no inverse exists and the default matrix is the answer.
  EXPECT_TRUE(Near(Matrix34({1, 0, 0}, {}, {0, 0, 1}, {1, 2, 3}).GetInverse(), Matrix34()));
}

TEST(Matrix34, TransformsBoxesAndPlanarPoints) {
  // Read by columns, x' = x + y + 10z, y' = y - x and z' = z + 7. Over the cube x' runs from 0 to
  // 12; with the flag set z is left out, so x' ends at 2 and z' stays at 7.
  const Matrix34 matrix({1, -1, 0}, {1, 1, 0}, {10, 0, 1}, {0, 0, 7});
  constexpr Box3 kCube = {{0, 0, 0}, {1, 1, 1}};
  EXPECT_EQ(matrix.TransformBox(kCube), (Box3{{0, -1, 7}, {12, 1, 8}}));
  EXPECT_EQ(matrix.TransformBox(kCube, true), (Box3{{0, -1, 7}, {2, 1, 7}}));

  std::array<float, 4> planar = {1, 1, 2, 0};
  std::array<float, 6> spatial;
  // For points the flag makes the third row the offset and leaves the fourth out: (1, 1) gives 1 +
  // 1 + 10 = 12, 1 - 1 = 0 and 1.
  matrix.TransformPoints(spatial.data(), 3, planar.data(), 2, 2, true);
  EXPECT_EQ(spatial, (std::array<float, 6>{12, 0, 1, 12, -2, 1}));
  // The points are transformed in place, and a stride of two drops the third coordinate.
  matrix.TransformPoints(planar.data(), 2, planar.data(), 2, 2, true);
  EXPECT_EQ(planar, (std::array<float, 4>{12, 0, 12, -2}));
}

TEST(TransformParts, RecoversItsParts) {
  const TransformParts parts = TransformParts::FromMatrix(kGeneral.ToMatrix());
  EXPECT_TRUE(Near(parts.scale, kGeneral.scale));
  EXPECT_TRUE(Near(parts.shear, kGeneral.shear));
  EXPECT_TRUE(Near(parts.rotation, kGeneral.rotation));
  // One mirrored axis comes back as three, since flipping all axes and adding half a turn about X
  // has the same effect.
  EXPECT_TRUE(Near(TransformParts::FromMatrix(TransformParts{{-2, 3, 4}}.ToMatrix()).scale, {-2, -3, -4}));

  const Matrix34 turned = TransformParts{.rotation = {0, 0, 2}}.ToMatrix();
  EXPECT_TRUE(Near(TransformParts::FromMatrix(turned, false).rotation, {0, 0, 2}));
  // 2 - pi is half a turn away from 2, so this z describes the matrix only together with the other
  // parts.
  EXPECT_NEAR(TransformParts::FromMatrix(turned).rotation.z, 2 - kPi, kTolerance);
}

TEST(TransformParts, ReproducesMirroredCollapsedAndLockedMatrices) {
  const Point3 scales[] = {{1, 1, 1}, {-1, 2, 3}, {0, 2, 3}, {1, 0, -3}, {1, 2, 0},
                           {0, 0, 3}, {0, 2, 0},  {1, 0, 0}, {}};
  const Point3 rotations[] = {{}, {0.3f, -1, 2.5f}, {3, 2, -2}, {0.5f, kQuarterTurn, 0.2f}, {0, 0, kQuarterTurn}};
  for (const Point3 scale : scales) {
    for (const Point3 rotation : rotations) {
      const Matrix34 matrix = TransformParts{.scale = scale, .rotation = rotation}.ToMatrix();
      // With a zero or negative scale several sets of parts give the same matrix, so the parts
      // themselves are not compared.
      EXPECT_TRUE(Near(TransformParts::FromMatrix(matrix).ToMatrix(), matrix));
    }
  }
}

TEST(TransformParts, AnExactQuarterTurnAboutYLeavesTheRestToX) {
  const float s = 0.5f, c = std::sqrt(0.75f);
  for (const float sign : {1.0f, -1.0f}) {
    // The zeros are exact here, while the cosine of a float quarter turn is only close to zero. X
    // and Z now turn about one axis, so only their combined angle is known: X takes all 30 degrees
    // and Z none.
    const Matrix34 matrix({0, 0, -sign}, {sign * s, c, 0}, {sign * c, -s, 0}, {});
    EXPECT_TRUE(Near(TransformParts::FromMatrix(matrix).rotation, {ToRadians(30.0f), sign * kQuarterTurn, 0}));
  }
}

TEST(Quat, AgreesWithEulerMatrices) {
  const Quat rotation = Quat::FromEuler(kGeneral.rotation);
  const Matrix34 expected = TransformParts{.rotation = kGeneral.rotation}.ToMatrix();
  EXPECT_TRUE(Near(rotation.ToMatrix(), expected));
  // The length of a quaternion must not leak into its matrix as a scale.
  EXPECT_TRUE(Near((3 * rotation).ToMatrix(), expected));
  EXPECT_TRUE((rotation * rotation.Conjugate()).IsNear({}));
  EXPECT_TRUE(rotation.Log().Exp().IsNear(rotation));
}

TEST(Quat, DegenerateInputsDoNotRotate) {
  EXPECT_EQ(Quat::FromAxisAngle(1, {}), Quat());
  EXPECT_EQ(Quat::FromAxisRotation(1, 7), Quat());
  EXPECT_EQ(Quat().Log().Exp(), Quat());
  EXPECT_TRUE(Near(Quat{0, 0, 0, 0}.ToMatrix(), Matrix34::Identity()));
  // FromAxisAngle normalizes the axis, so its length of 2 disappears; FromRotation uses the axis
  // as given and keeps the 2.
  EXPECT_TRUE(Quat::FromAxisAngle(kPiF, {0, 0, 2}).IsNear({0, 0, 1, 0}));
  EXPECT_TRUE(Quat::FromRotation(kPiF, {0, 0, 2}).IsNear({0, 0, 2, 0}));
}

TEST(Quat, SlerpTakesTheShorterWay) {
  const Quat end = Quat::FromAxisRotation(2, 1);
  EXPECT_TRUE(Quat::Slerp(0.25f, {}, end).IsNear(Quat::FromAxisRotation(0.5f, 1)));
  // The negated end is the same rotation, but its dot product with the start is negative. Without
  // a change of sign the path would run the long way round.
  EXPECT_TRUE(Quat::Slerp(0.25f, {}, -end).IsNear(Quat::FromAxisRotation(0.5f, 1)));
  EXPECT_EQ(Quat::Slerp(0.5f, {}, -Quat()), Quat());
}

TEST(RungeKutta, IsFourthOrderAndCarriesTheSlope) {
  std::array<Point3, 1> state = {{{1, 0, 0}}}, slope = {};
  // The state is input and output at once. For y' = y the result is 1 + 0.1 + 0.005 + 0.000167 +
  // 0.000004; a third-order method would miss the last term, which is more than the comparison
  // forgives.
  RungeKutta4Step(state, state, slope, 0.1f, [](auto at, auto derivative) { derivative[0] = at[0]; });
  EXPECT_FLOAT_EQ(state[0].x, 1.1051708f);

  slope[0] = {0, 2, 0};
  // The function writes no derivative, so the slope passed in serves the whole step: 0.5 * 2 = 1
  // along y.
  RungeKutta4Step(state, state, slope, 0.5f, [](auto, auto) {});
  EXPECT_TRUE(Near(state[0], {1.1051708f, 1, 0}));
}

}  // namespace
}  // namespace dioramix
