/*
 * Exercises the camera from both ends: poses go in through setters, four-character properties or
 * simulated drags, and come back as getters, properties or the view matrix. Most tests run on a
 * fixture that makes a fresh camera and reads the matrix after an explicit update. Where a pose
 * can be written in several ways, the tests compare matrices or transformed points, not angles.
 * Later tests add instances, geometry and a scene, which the camera moves, marks as changed or
 * fits into view. The angle clamp is a free function and is tested without the fixture.
 */
#include "scene/objects/camera.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/input.h"
#include "scene/objects/geometry3d.h"
#include "scene/objects/instance3d.h"
#include "scene/scene.h"

namespace dioramix {
namespace {

constexpr float kTolerance = 1e-4f;

// Success needs a distance below the tolerance, so a NaN coordinate fails too: a comparison with
// NaN is false. The message gives the actual point, and the macro around it prints the expected
// expression.
testing::AssertionResult Near(const Point3& a, const Point3& b) {
  if (Distance(a, b) < kTolerance) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "is (" << a.x << ", " << a.y << ", " << a.z << ")";
}

// Stops at the first row that differs and adds its number to the message; row 3 holds the
// translation.
testing::AssertionResult Near(const Matrix34& a, const Matrix34& b) {
  for (size_t row = 0; row < 4; ++row) {
    if (auto result = Near(a.Row(row), b.Row(row)); !result) return result << " in row " << row;
  }
  return testing::AssertionSuccess();
}

class CameraTest : public testing::Test {
 protected:
  // Key state belongs to the process, not to the camera, so keys held down by one test would
  // otherwise steer the next.
  ~CameraTest() override { ResetInputState(); }

  // Setters change the pose; the update turns it into a matrix. Reading through this helper keeps
  // a test from comparing a matrix that predates its last setter.
  Matrix34 UpdatedView() {
    camera->UpdateViewMatrix();
    return camera->GetViewMatrix();
  }

  ComPtr<KLRCamera> camera = MakeObject<KLRCamera>();
};

// The property order swaps the first two angles: (10, 20, 30) degrees is stored as (20, 10, 30) in
// radians. Both readable forms swap them back, one in degrees and one in radians. The lower limit
// is converted to radians without a swap, so -180 stays first.
TEST_F(CameraTest, RotationIsReorderedButItsLimitsAreNot) {
  camera->SetValue("crot"_cc, Point3{10, 20, 30});
  EXPECT_TRUE(Near(camera->GetRotation(), Point3{20, 10, 30} * ToRadians(1.0f)));
  EXPECT_TRUE(Near(*camera->GetValue<Point3>("rot_"_cc), {10, 20, 30}));
  EXPECT_TRUE(Near(*camera->GetValue<Point3>("rrot"_cc), Point3{10, 20, 30} * ToRadians(1.0f)));
  camera->SetValue("romi"_cc, Point3{-180, -90, 0});
  EXPECT_TRUE(Near(camera->GetRotationMin(), {-kPiF, -kPiF / 2, 0}));
}

// Indices 0 to 21 are the camera's own properties and "name" opens the four that follow. The alias
// "cdst" adds nothing to the count, yet a write through it lands in "orbd".
TEST_F(CameraTest, AliasesAreAnsweredButNotListed) {
  EXPECT_EQ(camera->GetPropertyCount(), 22 + 4);
  EXPECT_EQ(camera->GetPropertyId(22), "name"_cc);
  EXPECT_TRUE(camera->HasProperty("cdst"_cc));
  camera->SetValue("cdst"_cc, 7.0f);
  EXPECT_EQ(camera->GetValue<float>("orbd"_cc), 7);
}

// A quarter turn and a scale that is larger on z do not commute, so one transformed point is
// enough to pin the order in which the matrix is put together. The axis property can be read but
// refuses a write.
TEST_F(CameraTest, OrbitMatrixAndAxes) {
  camera->SetPivot({1, 0, 0});
  camera->SetUnitScale({2, 2, 2});
  camera->SetScale({1, 1, 4});
  camera->SetRotation({kPiF / 2, 0, 0});
  EXPECT_TRUE(Near(UpdatedView().TransformPoint({2, 0, 1}), {1, 0, 2}));
  EXPECT_TRUE(Near(*camera->GetValue<Point3>("zaxe"_cc), {3, 0, 0}));
  EXPECT_FALSE(camera->SetValue("zaxe"_cc, Point3{}));
}

// The two-component write replaces x and y and keeps the z of 5. Scales multiply, 2 * 100 and 3 *
// -100, while the base offset is what remains of the view offset once the pose's shift is taken
// off: 50 - 10 and 50 - 20.
TEST_F(CameraTest, PoseZoomAndShiftCombineWithTheHostsProjection) {
  camera->SetScale2d({1, 1, 5});
  camera->SetValue("2dsc"_cc, Point2{2, 3});
  camera->SetValue("2dtr"_cc, Point2{10, 20});
  camera->SetBaseScale2d({100, -100, 1});
  camera->SetViewOffset2d({50, 50, 0});
  EXPECT_EQ(camera->GetViewScale2d(), (Point3{200, -300, 5}));
  EXPECT_EQ(camera->GetBaseOffset2d(), (Point3{40, 30, 0}));
}

// With false the camera goes to the stored home, here from 1 back to 9. With true the stored home
// itself returns to its first state and the camera stays at 9, so the next plain restore gives the
// initial distance of 4.
TEST_F(CameraTest, ResettingTheHomeLeavesTheCameraWhereItIs) {
  camera->SetOrbitDistance(9);
  camera->SaveHome();
  camera->SetOrbitDistance(1);
  camera->RestoreHome(false);
  camera->RestoreHome(true);
  EXPECT_EQ(camera->GetOrbitDistance(), 9);
  camera->RestoreHome(false);
  EXPECT_EQ(camera->GetOrbitDistance(), 4);
}

TEST_F(CameraTest, ChangingModeKeepsTheView) {
  camera->SetPivot({1, 2, 3});
  camera->SetTranslation({0.5f, -1, 0.25f});
  camera->SetScale({1, 1, 2});
  // Rotation is set anew each round, while pivot, translation and scale carry over from the
  // previous conversion, so errors that build up would show as well.
  for (float roll : {0.3f, 2.5f, -2.5f, 4.0f}) {
    camera->SetRotation({0.7f, -0.4f, roll});
    const Matrix34 view = UpdatedView();
    camera->SetValue("cmod"_cc, static_cast<int32_t>(CameraMode::Walk));
    EXPECT_TRUE(Near(UpdatedView(), view));
    camera->OrbitAtDistance(3);
    EXPECT_TRUE(Near(UpdatedView(), view));
    EXPECT_TRUE(Near(view.TransformPoint(camera->GetPivot()), {0, 0, 3}));
    // A roll of 2.5 lies beyond a quarter turn, about 1.571, so the same view has to come back as
    // a different set of angles.
    EXPECT_LE(std::abs(camera->GetRotation()[kRoll]), kPiF / 2);
  }
  camera->SetValue("cmod"_cc, 9);
  EXPECT_EQ(camera->GetCameraMode(), CameraMode::Orbit);
}

// The view is built from a pose that has no roll, then taken apart in two modes. The mode must
// survive, since the decomposition fills in whichever pose values that mode uses.
TEST_F(CameraTest, DecomposingAViewWithoutRollReproducesIt) {
  CameraPose pose;
  pose.pivot = {1, 2, 3};
  pose.rotation = {0.7f, -0.4f, 0};
  const Matrix34 view = pose.ViewMatrix(CameraMode::Orbit);
  for (CameraMode mode : {CameraMode::Orbit, CameraMode::Panorama}) {
    camera->SetCameraMode(mode, false);
    camera->SetViewMatrix(view, /*decompose=*/true);
    EXPECT_EQ(camera->GetCameraMode(), mode);
    EXPECT_TRUE(Near(UpdatedView(), view));
  }
}

TEST_F(CameraTest, KeysAndPointerChooseTheAction) {
  using enum VirtualKey;
  const struct {
    CameraMode mode;
    VirtualKey first, second;
    NavAction action;
    // True when the keys alone settle the action. Otherwise the height of the pointer has a say as
    // well.
    bool decided;
  } kCases[] = {
      {CameraMode::Orbit, Alt, None, NavAction::Rotate, false},
      {CameraMode::Orbit, Control, Shift, NavAction::Pivot, true},
      {CameraMode::Orbit, Control, Space, NavAction::Zoom, true},
      {CameraMode::Orbit, Alt, Space, NavAction::Pan, true},
      {CameraMode::Panorama, Control, Alt, NavAction::Zoom, true},
      {CameraMode::Walk, None, None, NavAction::Walk, false},
      {CameraMode::Walk, Alt, Shift, NavAction::Step, true},
      {CameraMode::Walk, Control, Alt, NavAction::Scale, true},
      {CameraMode::Still, Control, None, NavAction::None, true},
  };
  for (const auto& c : kCases) {
    // Without this, Control from one row would still be down in the next and change its action.
    ResetInputState();
    SetKeyDown(c.first, true);
    SetKeyDown(c.second, true);
    camera->SetCameraMode(c.mode, false);
    EXPECT_EQ(camera->SelectActionFromKeys(), c.decided);
    camera->SelectActionAt({200, 310});
    EXPECT_EQ(camera->GetNavAction(), c.action);
    camera->SelectActionAt({200, 290});
    // Moving the pointer from y 310 to 290 turns an undecided action into Zoom, but leaves one
    // settled by the keys as it was.
    EXPECT_EQ(camera->GetNavAction(), c.decided ? c.action : NavAction::Zoom);
  }
}

// The drags add up to (20, 40), and the expected values follow from that: an orbit turns 0.02 per
// unit, giving 0.4 and, with y reversed, -0.8. A panorama turns a quarter as far, 0.1 and -0.2.
TEST_F(CameraTest, TwoDragsMoveThePose) {
  const struct {
    CameraMode mode;
    NavAction action;
    const Point3& (KLRCamera::*value)() const;
    Point3 expected;
  } kCases[] = {
      {CameraMode::Orbit, NavAction::Rotate, &KLRCamera::GetRotation, {0.4f, -0.8f, 0}},
      {CameraMode::Orbit, NavAction::Pan, &KLRCamera::GetTranslation, {-0.05f, 0.1f, 0}},
      {CameraMode::Orbit, NavAction::Scale, &KLRCamera::GetScale, {0.6f, 1, 1}},
      {CameraMode::Orbit, NavAction::Pivot, &KLRCamera::GetPivot, {0.2f, 0, 0.4f}},
      {CameraMode::Panorama, NavAction::Rotate, &KLRCamera::GetLook, {0.1f, -0.2f, 0}},
      {CameraMode::Panorama, NavAction::Zoom, &KLRCamera::GetScale, {1, 1, 1 + 40.0f / 300}},
      {CameraMode::Panorama, NavAction::Pan, &KLRCamera::GetTranslation, {0.0125f, -0.025f, 0}},
      {CameraMode::Walk, NavAction::Pan, &KLRCamera::GetTranslation, {0.05f, -0.1f, 0}},
      {CameraMode::Walk, NavAction::Step, &KLRCamera::GetLocation, {0, 0, -36}},
      {CameraMode::Walk, NavAction::Walk, &KLRCamera::GetLocation, {0.01997f, 0, 3.601f}},
      {CameraMode::Still, NavAction::Rotate, &KLRCamera::GetLook, {}},
  };
  for (const auto& c : kCases) {
    // A new camera for each row makes the expected values count from the default pose.
    camera = MakeObject<KLRCamera>();
    camera->SetCameraMode(c.mode, false);
    camera->SetNavAction(c.action);
    camera->Navigate(10, 20);
    camera->Navigate(10, 20);
    EXPECT_TRUE(Near((*camera.*c.value)(), c.expected)) << "case " << &c - kCases;
  }
}

// The limits are multiplied by the z unit scale of 2, so 1 and 5 become 2 and 10. A drag of 100
// takes the distance from 4 to 4.5, inside that range, and the two huge drags stop exactly at its
// ends.
TEST_F(CameraTest, DistanceLimitsAreInScaledUnits) {
  camera->SetUnitScale({1, 1, 2});
  camera->SetDistanceMin(1);
  camera->SetDistanceMax(5);
  camera->SetNavAction(NavAction::Zoom);
  camera->Navigate(0, 100);
  EXPECT_FLOAT_EQ(camera->GetOrbitDistance(), 4.5f);
  camera->Navigate(0, 1e4f);
  EXPECT_EQ(camera->GetOrbitDistance(), 10);
  camera->Navigate(0, -1e4f);
  EXPECT_EQ(camera->GetOrbitDistance(), 2);
}

// Changing mode and panning both have to convert between scaled and unscaled lengths, where
// dividing by a zero scale would put infinity or NaN into the matrix.
TEST_F(CameraTest, ZeroScalesKeepTheCameraFinite) {
  camera->SetScale({});
  camera->SetUnitScale({});
  camera->SetValue("cmod"_cc, static_cast<int32_t>(CameraMode::Walk));
  camera->SetNavAction(NavAction::Pan);
  camera->Navigate(0, 0);
  for (float element : camera->GetViewMatrix().m) EXPECT_TRUE(std::isfinite(element));
}

// Limits a full turn apart wrap: 3.3 becomes 3.3 - 2π, about -2.98. Narrower limits clamp within
// the nearest turn, so 4π - 2 between -1 and 1 gives 4π - 1, not -1. Infinite input comes back
// unchanged, and so does an angle whose limits are infinite and reversed.
TEST(AngleClampTest, WrapsAFullTurnAndClampsLess) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  EXPECT_NEAR(AngleClamp(3.3f, -kPiF, kPiF), 3.3f - 2 * kPiF, kTolerance);
  EXPECT_NEAR(AngleClamp(-3.3f, -kPiF, kPiF), 2 * kPiF - 3.3f, kTolerance);
  EXPECT_EQ(AngleClamp(1.7f, -kPiF / 2, kPiF / 2), kPiF / 2);
  EXPECT_NEAR(AngleClamp(4 * kPiF - 2, -1, 1), 4 * kPiF - 1, kTolerance);
  EXPECT_NEAR(AngleClamp(2 - 4 * kPiF, -1, 1), 1 - 4 * kPiF, kTolerance);
  EXPECT_TRUE(std::isfinite(AngleClamp(1e30f, -1, 1)));
  EXPECT_TRUE(std::isfinite(AngleClamp(1, -1e30f, 1e30f)));
  EXPECT_EQ(AngleClamp(kInfinity, -1, 1), kInfinity);
  EXPECT_EQ(AngleClamp(2, kInfinity, -kInfinity), 2);
}

// The view keeps its distance of 4 while the instance takes up the difference, 6 - 4 = 2. The
// effective matrix combines the two and shows the full 6.
TEST_F(CameraTest, DrivenInstanceMovesInsteadOfTheView) {
  const Matrix34 view = UpdatedView();
  const auto instance = MakeObject<KLRInstance3d>();
  camera->SetDrivenInstance(instance.Get());
  camera->SetOrbitDistance(6);
  EXPECT_EQ(UpdatedView(), view);
  EXPECT_TRUE(Near(instance->GetWorldMatrix().Translation(), {0, 0, 2}));
  EXPECT_TRUE(Near(camera->GetEffectiveViewMatrix().Translation(), {0, 0, 6}));
}

// The first update just records where the instance stands in the view and leaves its matrix alone.
// From then on the instance is moved so that its world matrix times the new view equals the
// recorded one.
TEST_F(CameraTest, AttachedInstanceKeepsItsPlaceInTheViewFromTheSecondUpdate) {
  const auto instance = MakeObject<KLRInstance3d>();
  camera->SetAttachedInstance(instance.Get());
  const Matrix34 first = UpdatedView();
  EXPECT_EQ(instance->GetWorldMatrix(), Matrix34::Identity());
  camera->SetRotation({1, 0.5f, 0});
  const Matrix34 second = UpdatedView();
  EXPECT_TRUE(Near(instance->GetWorldMatrix() * second, first));
}

TEST_F(CameraTest, OnlyAChangedViewMarksTheScene) {
  auto scene = MakeObject<KLRScene>();
  KLRInstance3d& root = *scene->GetRootInstance();
  camera->SetScene(scene.Get());
  for (bool changes : {true, false}) {
    // Cleared before each update, so that the flag tells about this update alone. The second one
    // finds an unchanged pose and must leave it clear.
    root.SetFlag(InstanceFlag::Changed, false);
    camera->UpdateViewMatrix();
    EXPECT_EQ(root.TestFlag(InstanceFlag::Changed), changes);
  }

  // The test gives up its reference while the camera still has the scene set; updating must go on
  // working. The reference named root is not to be used from here on.
  scene.Reset();
  camera->SetOrbitDistance(1);
  EXPECT_EQ(UpdatedView().Translation().z, 1);
}

TEST_F(CameraTest, FitsTheGeometryOfTheWholeTree) {
  const auto scene = MakeObject<KLRScene>();
  const auto geometry = MakeObject<KLRGeometry3d>();
  geometry->GetPositions().Add({-0.5f, -0.5f, 0});
  geometry->GetPositions().Add({0.5f, 0.5f, 0});
  geometry->ComputeBounds();

  // Each instance stands two units to the right of its parent.
  Matrix34 step = Matrix34::Identity();
  step.Translate({2, 0, 0});
  KLRInstance3d* parent = scene->GetRootInstance();
  parent->SetLocalMatrix(step);
  for (int level = 0; level < 2; ++level) {
    const auto instance = MakeObject<KLRInstance3d>();
    instance->SetLocalMatrix(step);
    instance->SetGeometry(geometry.Get());
    parent->AppendChild(instance.Get());
    // The raw pointer outlives this round's ComPtr, so it relies on the parent holding the child.
    parent = instance.Get();
  }

  camera->SetCameraMode(CameraMode::Walk, false);
  camera->FitToScene(*scene);
  EXPECT_EQ(camera->GetCameraMode(), CameraMode::Walk);
  // Measured from the root, the instances stand at 2 and 4 and reach half a unit to either side,
  // so the box runs from 1.5 to 4.5 with its centre at 3. Counting the root's own step would move
  // the centre to 5.
  EXPECT_TRUE(Near(UpdatedView().TransformPoint({3, 0, 0}), {0, 0, 6}));
}

}  // namespace
}  // namespace dioramix
