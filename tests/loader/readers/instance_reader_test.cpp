/*
 * Loads instance and object elements and checks the tree, flags, geometry and labels that come of
 * them. The tests compare the tree as text, where A(B) means that B hangs below A, and an instance
 * with two parents is printed under both. Many cases turn on the difference between the two
 * elements, on the file version, or on names that an earlier element has made known.
 */
#include <filesystem>

#include "../loader_fixture.h"
#include "scene/objects/instance2d.h"

namespace dioramix::testing {
namespace {

using InstanceReader = LoaderFixture;

TEST_F(InstanceReader, AKnownInstanceIsAttachedAgainButNeverBelowItself) {
  // The dotted name finds the B below A. Since the element stands at the top level, B is attached
  // there as well and keeps its place under A.
  Load("<KLRInstance Name='A'><KLRObject Name='B'/></KLRInstance><KLRInstance Name='A.B' Opacity='0.5'/>");
  EXPECT_EQ(Tree(), "A(B) B");
  EXPECT_EQ(Find("B")->GetOpacity(), 0.5f);

  // At the top, where it is already, B stays once.
  EXPECT_EQ(Load("<KLRObject Name='B'>\n<KLRInstance Name='A'/></KLRObject>"),
            Line("instance cannot be its own ancestor", 2));
  // Putting A below B would close a circle, since B already hangs below A. The refusal leaves the
  // links as they were.
  EXPECT_EQ(Tree(), "A(B) B");
}

TEST_F(InstanceReader, AFileLoadedAgainLeavesEachInstanceOnceUnderItsParent) {
  // B is named twice within one text and again by every repetition, six times in all, and is still
  // listed once.
  for (int i = 0; i < 3; ++i)
    Load("<KLRInstance Name='A'><KLRInstance Name='B'/><KLRInstance Name='B'/></KLRInstance>");
  EXPECT_EQ(Tree(), "A(B)");
}

TEST_F(InstanceReader, AnObjectReadsFewerAttributesThanAnInstance) {
  // The text closes the opening tag itself and adds a child element, so the callers below append
  // just the closing tag.
  const std::string attributes =
      " PassClick='2' DoShadow='0' Dragable='1' Visible='yes' RenderLayer='4' "
      "PreliteColor='1 0 0'><KLRProperty Name='mine' Type='real' Data='0.5'/>";
  Load("<KLRInstance Name='I'" + attributes + "</KLRInstance><KLRObject Name='O'" + attributes + "</KLRObject>", 3);

  for (const bool isInstance : {true, false}) {
    KLRInstance3d& made = *Find(isInstance ? "I" : "O");
    // The word 'yes' does not count as true, so both are hidden.
    EXPECT_FALSE(made.IsVisible());
    EXPECT_EQ(made.GetRenderLayer(), 4);
    EXPECT_TRUE(made.TestFlag(InstanceFlag::LegacyAngles));
    // With PassClick='2' the instance gets ClicksToParent. The object does not take that attribute
    // and ends up click-through in version 3.
    EXPECT_EQ(made.IsClickThrough(), !isInstance);
    EXPECT_EQ(made.HasProperty("mine"_cc), isInstance);
    for (const InstanceFlag flag : {InstanceFlag::ClicksToParent, InstanceFlag::NoShadow, InstanceFlag::Draggable,
                                    InstanceFlag::OwnPreliteColor}) {
      EXPECT_EQ(made.TestFlag(flag), isInstance);
    }
  }
  // The property inside the object element goes to the scene, whereas the one inside the instance
  // stays on the instance.
  EXPECT_EQ(scene->GetValue<float>("mine"_cc), 0.5f);
}

TEST_F(InstanceReader, ObjectsShareAnUnnamedPrimitiveAndNameTheirOwn) {
  // A plain sphere can be shared, so the unnamed object and A show one geometry. B brings settings
  // of its own and gets a geometry under its own name. C fails on its file.
  EXPECT_EQ(Load("<KLRObject Type='KLRSphere'/><KLRObject Name='A' Geom='KLRSphere'/>"
                 "<KLRObject Name='B' Type='KLRSphere' Flip='5' CreaseAngle='30' Path='b.nff'/>"
                 "<KLRObject Name='C' Type='KLRSphere' Path='c.OBJ.gz'/>"),
            Line("obj loading failed"));
  // The unnamed object, A and B; the failed C is not attached.
  EXPECT_EQ(scene->GetTopInstanceCount(), 3);
  EXPECT_EQ(Find("A")->GetGeometry(), scene->GetTopInstanceGeometry(0));
  EXPECT_EQ(Find("B")->GetGeometry(), Find<KLRGeometry3d>("B"));
  EXPECT_FALSE(Find("A")->TestFlag(InstanceFlag::LegacyAngles));
}

TEST_F(InstanceReader, AFolderNamedLikeAnObjFileRefusesNoObject) {
  // The folder puts '.obj' into the full path of b.nff. The kind of a file must therefore be told
  // from the end of its path, or B would be refused as an OBJ file.
  std::filesystem::create_directory(folder.Path("models.obj"));
  const FilePath path(folder.Write("models.obj/scene.klx", Document("<KLRObject Name='B' Path='b.nff'/>", 5)));
  String errors;
  EXPECT_TRUE(MakeObject<KLRLoadKLX>()->Load(scene.Get(), &path, {}, nullptr, &errors));
  EXPECT_EQ(errors.Str(), "");
  EXPECT_NE(Find("B"), nullptr);
}

TEST_F(InstanceReader, AnObjectAdoptsThePartOfItsPosition) {
  Load(
      "<KLRObject Name='Car_Part_1' Type='KLRCube'/>"
      "<KLRInstance Name='Car'><KLRObject Name='Body'><KLRObject Name='Door'/><KLRObject Name='Roof'/></KLRObject>"
      "<KLRObject Name='Wheel'/></KLRInstance>");
  // Car_Part_1 stands for the child of Car at position 1, counted from 0: Body is 0 and Wheel is
  // 1. Door and Roof lie deeper and are not counted. The early object takes the name Wheel and
  // keeps its place at the top.
  EXPECT_EQ(Tree(), "Wheel Car(Body(Door Roof) Wheel)");
}

TEST_F(InstanceReader, ObjCenterMovesTheOriginAndNotThePicture) {
  Load("<KLRObject Name='A' Type='KLRCube'><ObjCenter/><Transform><Scale Uniform='2'/></Transform></KLRObject>");
  const KLRGeometry3d& geometry = *Find("A")->GetGeometry();
  const Matrix34& local = Find("A")->GetLocalMatrix();
  // With the centre at height 0 the checks below would hold even if nothing had been moved.
  ASSERT_GT(geometry.GetBounds().Center().y, 0);
  EXPECT_THAT(local.Translation(), IsPoint(0, 2 * geometry.GetBounds().Center().y, 0));
  // With the centre at height c, the geometry is lowered by c, doubled to -2c and raised by 2c in
  // the instance, which leaves just the scaling by 2.
  EXPECT_EQ(geometry.GetObjectMatrix() * local, Matrix34(2));
}

TEST_F(InstanceReader, LabelsFollowTheRulesOfTheirVersion) {
  const auto label = [](const std::string& name, const std::string& attributes) {
    return "<KLRObject Type='Layer2D' Name='" + name + "'><LayerData Text='Hi' " + attributes + "/></KLRObject>";
  };
  Load(label("New", "TextColor='1 0.5 0' AlwaysVisible='1' Center='1 2 3d1' Anchor='5' Language='Korean'"), 5);
  const KLRInstance2d& layer = *Find("New")->GetLayer2d();
  // Version 5 reads fractions, and 0.5 times 255 is 127.5, cut to 7F. In version 4 below, the
  // numbers are the bytes themselves, so 128 gives 80.
  EXPECT_EQ(layer.GetPackedTextColor() & 0xFFFFFF, 0xFF7F00u);
  // A 'd' introduces an exponent just as 'e' does, so 3d1 is 30.
  EXPECT_THAT(layer.GetCentre(), IsPoint(1, 2, 30));
  EXPECT_EQ(layer.GetCharset(), Charset::Korean);
  EXPECT_FALSE(Find("New")->IsCollapsed());

  Load(label("Old", "TextColor='255 128 0'"), 4);
  EXPECT_EQ(Find("Old")->GetLayer2d()->GetPackedTextColor() & 0xFFFFFF, 0xFF8000u);
  EXPECT_TRUE(Find("Old")->IsCollapsed());
  EXPECT_FALSE(Find("New")->IsClickThrough());

  Load("<KLRInstance/>", 3);
  // The version 3 text does not mention this label, yet loading it makes the label click-through.
  EXPECT_TRUE(Find("New")->IsClickThrough());
}

TEST_F(InstanceReader, AFaultyLabelKeepsTheEarlierOne) {
  // Bad centre, track point and shadow colour are reported without stopping the first label. The
  // next two elements yield no label at all, so the first one stays. The messages are compared in
  // the order in which they are reported.
  EXPECT_EQ(Load("<KLRTextureMap Name='T' x='4' y='4'/><KLRInstance Name='A' PreliteColor='red'>"
                 "<LayerData Texture='T' AlwaysVisible='1' Center='1 2' TrackPoint='x' ShadowColor='1'/>\n"
                 "<LayerData Texture='Nothing'/><LayerData/></KLRInstance>"
                 "<KLRInstance><LayerData Text='Hi' TextColor='1 1'/></KLRInstance>"),
            Line("Prelite Color Error") + Line("Center attribute error") + Line("TrackPoint attribute error") +
                Line("ShadowColor attribute error") + Line("annotation texture not found", 2) +
                Line("no text or texture specified", 2) + Line("TextColor attribute error", 2));
  EXPECT_EQ(Find("A")->GetLayer2d()->GetTexture(), Find<KLRTexture>("T"));
  EXPECT_TRUE(Find("A")->IsCollapsed());
}

}  // namespace
}  // namespace dioramix::testing
