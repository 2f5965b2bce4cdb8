/*
 * Loads geometry elements and looks at the shapes they make: kind, face count, positions and
 * flags. Face counts serve as the measure of how resolution and segments were read. Later tests
 * cover the limit on the size of primitives and what a second element with a known name changes.
 */
#include "../loader_fixture.h"

namespace dioramix::testing {
namespace {

// Makes one geometry per call and hands it out by reference; the scene has to stay loaded while a
// test uses the reference.
class GeometryReader : public LoaderFixture {
 protected:
  KLRGeometry3d& Build(const std::string& attributes, int32_t version = 5) {
    // A fresh number per call keeps the elements apart. A repeated name would change the earlier
    // geometry and leave its shape as it was.
    const std::string name = "G" + std::to_string(++count_);
    EXPECT_EQ(Load("<KLRGeometry Name='" + name + "' " + attributes + "/>", version), "");
    return *Find<KLRGeometry3d>(name);
  }
  uint32_t Faces(const std::string& attributes) { return Build(attributes).GetFaceCount(); }

 private:
  int count_ = 0;
};

TEST_F(GeometryReader, PlainKindsEndWithVersionTwo) {
  EXPECT_EQ(Build("Type='Sphere'", 2).GetShapeKind(), ShapeKind::Sphere);
  EXPECT_EQ(Build("Geom='KLRCone'").GetShapeKind(), ShapeKind::Cone);
  // From version 3 on the short name still makes a geometry without an error, but one with no
  // faces.
  EXPECT_EQ(Build("Type='Sphere'", 3).GetFaceCount(), 0u);
  EXPECT_EQ(Build("Type='Plane'", 2).GetFaceCount(), 0u);
}

TEST_F(GeometryReader, ClampsItsParameters) {
  // A resolution of -4 with 0 segments gives as many faces as a resolution of 2 with the segments
  // left out.
  EXPECT_EQ(Faces("Type='KLRPlane' Resolution='-4' Segments='0'"), Faces("Type='KLRPlane' Resolution='2'"));
  EXPECT_LT(Faces("Type='KLRBox'"), Faces("Type='KLRBox' Resolution='1'"));
  // A start of 400 degrees with an end of 45 is no usable arc, and the result has the very
  // positions of the whole cylinder.
  const PointArray& reversed = Build("Type='KLRCylinder' StartDegrees='400' EndDegrees='45'").GetPositions();
  const PointArray& whole = Build("Type='KLRCylinder'").GetPositions();
  EXPECT_TRUE(std::equal(reversed.begin(), reversed.end(), whole.begin(), whole.end()));
}

TEST_F(GeometryReader, RefusesAnExcessiveResolutionAndGoesOn) {
  // 65536 times 65536 is 2^32, which wraps to 0 in 32 bits, so the size has to be judged in a
  // wider type. The second number does not fit 32 bits even by itself.
  EXPECT_EQ(Load("<KLRGeometry Type='KLRPlane' Resolution='65536' Segments='65536'/>\n"
                 "<KLRObject Name='A' Type='KLRSphere' Resolution='99999999999'/><KLRInstance Name='B'/>"),
            Line("geometry resolution is out of range") + Line("geometry resolution is out of range", 2));
  // The refused object leaves no instance behind, and the element after it is still read.
  EXPECT_EQ(Tree(), "B");
}

TEST_F(GeometryReader, PrimitivesShareTheLimitOfOneAcrossLoads) {
  Load("<KLRGeometry Name='S' Type='KLRSphere'/>");
  // The plane alone would have as many faces as one primitive may; beside the sphere it has too many.
  EXPECT_EQ(Load("<KLRGeometry Name='P' Type='KLRPlane' Resolution='2000' Segments='1000'/>"
                 "<KLRGeometry Name='C' Type='KLRCube'/>"),
            Line("geometry resolution is out of range"));
  EXPECT_EQ(Find<KLRGeometry3d>("P"), nullptr);
  // The cube comes after the refused plane and is made, so a refusal takes nothing from the room
  // that is left.
  EXPECT_NE(Find<KLRGeometry3d>("C"), nullptr);
}

TEST_F(GeometryReader, AKnownNameChangesTheGeometryForThoseWhoShowIt) {
  Load("<KLRInstance Name='A'><KLRGeometry Name='G' Type='KLRCube'/></KLRInstance>");
  Load(
      "<KLRGeometry Name='G' Type='KLRSphere' CreaseAngle='90' NoAAMaterials='1' BackFaceCull='0' MinTriCount='12'>"
      "<Transform><Scale Uniform='2'/></Transform></KLRGeometry>");

  KLRGeometry3d* geometry = Find("A")->GetGeometry();
  ASSERT_NE(geometry, nullptr);
  // Type is not applied to a geometry that exists already: the cube stays a cube, while the other
  // attributes and the transform take effect.
  EXPECT_EQ(geometry->GetShapeKind(), ShapeKind::Cube);
  // The crease is kept as a cosine, and the cosine of 90 degrees is 0.
  EXPECT_NEAR(geometry->GetCreaseCos(), 0, 1e-6);
  EXPECT_TRUE(geometry->TestFlag(GeometryFlag::NoAAMaterials));
  EXPECT_FALSE(geometry->GetBackFaceCull());
  EXPECT_TRUE(geometry->IsPropertyMarked("cull"_cc, kMarkFromScene));
  EXPECT_EQ(geometry->GetValue<int32_t>("minf"_cc), 12);
  EXPECT_EQ(geometry->GetObjectMatrix(), Matrix34(2));
}

TEST_F(GeometryReader, TheTopLevelOfATextIsTheRepositoryToo) {
  LoadText(
      "<KLRGeometry Name='G' Type='KLRCube'/><KLRGeometry Name='H' Type='KLRCone'/>"
      "<KLRGeometry Name='Faulty'><Transform><Shear/></Transform></KLRGeometry>");
  // A geometry outside an instance is stored under its name and shown by nobody, not even by the
  // root.
  EXPECT_EQ(scene->GetRootInstance()->GetGeometry(), nullptr);
  EXPECT_NE(Find<KLRGeometry3d>("G"), nullptr);
  // The incomplete shear makes the transform fail, and the geometry around it is then not to be
  // found by name.
  EXPECT_EQ(Find<KLRGeometry3d>("Faulty"), nullptr);
}

}  // namespace
}  // namespace dioramix::testing
