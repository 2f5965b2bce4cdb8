/*
 * Tests the helpers that turn attributes and text into properties, find the targets of animations,
 * and build references to properties. Some tests go through a whole load; others call a helper
 * directly with a load state or a bare property list. The load state follows the fixture's memory,
 * so a test can change the version between two calls.
 */
#include "loader/readers/property_readers.h"

#include "../loader_fixture.h"
#include "component/property_reference.h"

namespace dioramix::testing {
namespace {

using PropertyReaders = LoaderFixture;

TEST_F(PropertyReaders, ATopLevelPropertyIsTheScenesOrAnObjects) {
  // Object sends a property to the named instance, and without it the scene receives it. The last
  // element has no Type, so no property is made.
  Load(
      "<KLRInstance Name='A'/><KLRProperty Object='A' Name='note' Type='str_' Data='hello'/>"
      "<KLRProperty Name='size' Type='klr_real' Data='2.5'/><KLRProperty Name='none' Data='1'/>");
  EXPECT_EQ(Find("A")->GetTextValue("note"_cc), "hello");
  EXPECT_EQ(scene->GetValue<float>("size"_cc), 2.5f);
  EXPECT_FALSE(scene->HasProperty("none"_cc));
}

TEST_F(PropertyReaders, AttributesSetThePropertiesThatTheySpell) {
  using namespace property_type;
  const auto object = MakeObject<KLRMaterial>();
  const std::pair<FourCC, PropertyTypeCode> properties[] = {
      {"Path"_cc, kText}, {"Base"_cc, kText},   {"Size"_cc, kReal},
      {"Loop"_cc, kBool}, {"From"_cc, kPoint3}, {"Upto"_cc, kPoint3},
  };
  // The properties have to exist first, because their four-character names are what the attributes
  // are matched with, and their types decide how a text is read.
  for (const auto& [id, type] : properties) object->AddProperty(id, type);

  LoadState load = MakeLoadState("http://example.org/a/scene.klx");
  // Upto has two of its three numbers. It keeps its zero value, and the call still succeeds.
  EXPECT_TRUE(ApplyAttributes(load, *object, Parse("<E Path='b.jpg' Size='2.5' Loop='1' From='1 -2 3' Upto='1 2'/>")));
  EXPECT_EQ(object->GetTextValue("Path"_cc), "http://example.org/a/b.jpg");
  // No attribute is called Base; it receives the folder of the scene, against which the relative
  // Path is resolved too.
  EXPECT_EQ(object->GetTextValue("Base"_cc), "http://example.org/a/");
  EXPECT_EQ(object->GetValue<float>("Size"_cc), 2.5f);
  EXPECT_EQ(object->GetValue<bool>("Loop"_cc), true);
  EXPECT_THAT(*object->GetValue<Point3>("From"_cc), IsPoint(1, -2, 3));
  EXPECT_THAT(*object->GetValue<Point3>("Upto"_cc), IsPoint(0, 0, 0));
}

TEST_F(PropertyReaders, TargetsNameAnObjectAndAProperty) {
  LoadState load = MakeLoadState();
  const auto resolve = [&](const std::string& attributes) {
    return ResolveTarget(load, Parse("<Target " + attributes + "/>"));
  };
  EXPECT_EQ(resolve("Name='KLRCamera'")->object, scene->GetCamera());
  EXPECT_EQ(resolve("Name='KLRScene'")->property, kNoProperty);
  EXPECT_EQ(resolve("Name='KLRRootObject' Property='rot_'")->property, "rot_"_cc);
  // Changes the version that the existing load state sees. In version 1 the rotation of the root
  // object is a property of its own, while that of the camera keeps its name.
  memory.version = 1;
  EXPECT_EQ(resolve("Name='KLRRootObject' Property='rot_'")->property, "rrot"_cc);
  EXPECT_EQ(resolve("Name='KLRCamera' Property='rot_'")->property, "rot_"_cc);

  EXPECT_FALSE(resolve(""));
  EXPECT_FALSE(resolve("Name='Ghost'"));
  // Two failed calls give two messages. The targets resolved without a Property above added none.
  EXPECT_EQ(load.GetErrors(), Line("name for target expected") + Line("Ghost - not found in the scene!"));
}

TEST_F(PropertyReaders, ReferencesGetAPrefixOnlyForDottedNames) {
  // The first name carries the prefix already, and the second has no dot, so both stay. In the
  // third, Ball.x is dotted and gets the prefix, and the given property replaces visb. An empty
  // scene name adds nothing.
  EXPECT_EQ(BuildPropertyReference("Scene.Ball::visb", "Scene", 0), "Scene.Ball::visb");
  EXPECT_EQ(BuildPropertyReference("Ball:x", "Scene", 0), "Ball:x");
  EXPECT_EQ(BuildPropertyReference("Ball.x::visb", "Scene", "opac"_cc), "Scene.Ball.x::opac");
  EXPECT_EQ(BuildPropertyReference("Ball::fov", "", 0), "Ball::fov");
  // Without a property after the colons there is no reference, even when a replacement is given.
  EXPECT_EQ(BuildPropertyReference("Ball::", "", "opac"_cc), std::nullopt);
}

TEST_F(PropertyReaders, ListValuesGoThroughText) {
  KLRPropertyList list;
  // Brackets and commas are accepted on reading; the text that comes back has neither.
  EXPECT_TRUE(SetListValueFromText(list, "at", "[1, 2.5]", property_type::kPoint2));
  EXPECT_FALSE(SetListValueFromText(list, "bad", "x", property_type::kReal));
  // Four sound numbers are refused as well, since a quaternion cannot be set from text here.
  EXPECT_FALSE(SetListValueFromText(list, "turn", "0 0 0 1", property_type::kQuat));
  EXPECT_EQ(GetPropertyAsText(list, "at"), "1 2.5");
  // A value that cannot be read leaves no empty entry in the list.
  EXPECT_EQ(GetPropertyAsText(list, "bad"), std::nullopt);
}

}  // namespace
}  // namespace dioramix::testing
