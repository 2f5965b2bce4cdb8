/*
 * Loads short scene texts with camera elements and checks the scene's camera afterwards. The tests
 * keep a reference to that camera across loads, so they count on a load changing the object in
 * place. Values left by one load are the starting point of the next.
 */
#include "../loader_fixture.h"
#include "foundation/numeric.h"

namespace dioramix::testing {
namespace {

using CameraReader = LoaderFixture;

TEST_F(CameraReader, ReadsModeAndLimits) {
  const KLRCamera& camera = *scene->GetCamera();
  // Copied before the load, so that the comparison below shows that a maximum of two numbers is
  // reported and leaves the former limit.
  const Point3 limit = camera.GetTranslationMax();
  EXPECT_EQ(Load("<KLRCamera Mode='Walk' WalkMode='3' CameraRotateMin='[90, 180, 0]' CameraPositionMax='1 2'/>"
                 "<KLRCamera Mode='Odd' WalkMode='3'/>"),
            Line("Camera Position Maximum Error"));
  EXPECT_EQ(camera.GetCameraMode(), CameraMode::Walk);
  // Degrees become radians and the first two axes trade places: 90, 180, 0 is stored as pi, pi/2,
  // 0.
  EXPECT_THAT(camera.GetRotationMin(), IsPoint(kPi, kHalfPi, 0));
  EXPECT_EQ(camera.GetTranslationMax(), limit);

  Load("<KLRCamera WalkMode='3'/>");
  // An element without Mode puts the camera back to Still, while the unknown mode 'Odd' above left
  // Walk alone.
  EXPECT_EQ(camera.GetCameraMode(), CameraMode::Still);
}

TEST_F(CameraReader, PlacementsKeepWhatTheyOmit) {
  Load("<KLRCamera><Rotate x='10' y='20' z='30'/><Rotate y='45'/><Scale x='0'/><Scale2D y='2' z='9'/></KLRCamera>");
  KLRCamera& camera = *scene->GetCamera();
  EXPECT_THAT(*camera.GetValue<Point3>("rot_"_cc), IsPoint(10, 45, 30));
  // A scale of 0 is raised to 0.0001, and the omitted axes stay 1.
  EXPECT_EQ(camera.GetScale(), (Point3{0.0001f, 1, 1}));
  EXPECT_THAT(camera.GetScale2d(), IsPoint(1, 2, 1));
  EXPECT_EQ(camera.GetHomeRotation(), camera.GetRotation());
}

TEST_F(CameraReader, VersionThreeChangesTheAxes) {
  const KLRCamera& camera = *scene->GetCamera();
  Load("<KLRCamera><Translate y='5'/><LookAt x='90' y='0' z='0'/></KLRCamera>", 2);
  EXPECT_THAT(camera.GetTranslation(), IsPoint(0, 5, 0));
  EXPECT_THAT(camera.GetLook(), IsPoint(90, 0, 0));

  Load("<KLRCamera><Translate x='1'/><LookAt y='180'/></KLRCamera>", 3);
  // The omitted y starts from the 5 of the load before and comes out negated.
  EXPECT_THAT(camera.GetTranslation(), IsPoint(1, -5, 0));
  // The kept x of 90 becomes pi/2 on y, and y='180' becomes -pi on x.
  EXPECT_THAT(camera.GetLook(), IsPoint(-kPi, kHalfPi, 0));
}

TEST_F(CameraReader, DrivesTheInstanceAroundItAndCarriesTheOneInside) {
  const KLRCamera& camera = *scene->GetCamera();
  LoadText("<KLRCamera/>");
  EXPECT_EQ(camera.GetDrivenInstance(), nullptr);

  Load("<KLRInstance Name='Around'><KLRCamera/></KLRInstance><KLRCamera><KLRInstance Name='Inside'/></KLRCamera>");
  // The instance inside the camera element stands at the top of the tree, so attaching it to the
  // camera makes no parent link.
  EXPECT_EQ(Tree(), "Around Inside");
  EXPECT_EQ(camera.GetDrivenInstance(), Find("Around"));
  EXPECT_EQ(camera.GetAttachedInstance(), Find("Inside"));
}

}  // namespace
}  // namespace dioramix::testing
