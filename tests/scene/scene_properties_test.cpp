/*
 * Reads and writes a scene's properties by their four-character ids and checks the value that
 * comes back, the marks left on the root instance and what is refused. The ids reach the scene's
 * own rows, a row added at run time and the camera's rows, all through the scene. Each test gets a
 * fresh scene, and the fixture keeps its root at hand because changes are noted as flags there.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "component/property_caster.h"
#include "scene/objects/camera.h"
#include "scene/objects/instance3d.h"
#include "scene/scene.h"

namespace dioramix {
namespace {

class SceneProperties : public ::testing::Test {
 protected:
  ComPtr<KLRScene> scene = MakeObject<KLRScene>();
  KLRInstance3d& root = *scene->GetRootInstance();
};

TEST_F(SceneProperties, AreItsOwnThenTheDynamicOnesThenTheCameras) {
  scene->AddProperty("maxv"_cc, property_type::kInt);
  // Own rows fill 0 to 33, four rows from `name` on 34 to 37, the added one 38 and the camera's 39
  // to 60, so 61 is the first index past the end.
  ASSERT_EQ(scene->GetPropertyCount(), 34 + 4 + 1 + 22);
  const std::pair<int32_t, FourCC> ids[] = {{0, "shad"_cc},  {33, "srep"_cc}, {34, "name"_cc},  {38, "maxv"_cc},
                                            {39, "orbd"_cc}, {60, "rrot"_cc}, {61, kNoProperty}};
  for (const auto& [index, id] : ids) EXPECT_EQ(scene->GetPropertyId(index), id) << index;

  EXPECT_EQ(scene->GetValue<float>("cdst"_cc), 4);
  EXPECT_TRUE(scene->SetValue("orbd"_cc, 7.f));
  EXPECT_EQ(scene->GetCamera()->GetOrbitDistance(), 7);
  EXPECT_EQ(scene->GetPropertyType("rot_"_cc), property_type::kPoint3);
  EXPECT_TRUE(scene->SetValue("rstc"_cc, 1));
  EXPECT_EQ(scene->GetCamera()->GetOrbitDistance(), 4) << "home, although there is no animator";
}

TEST_F(SceneProperties, ReadBackAndMarkWhatTheyAffect) {
  enum Effect { None, Redraw, Shadow };
  // Rows run in order on one scene, so the second `shad` starts from the 0 that the first left.
  // 256 reads back as 0 and 258 as 2, as if the low byte alone were kept. Rows such as `acum`
  // accept the write and still read 0.
  const struct {
    FourCC id;
    const char *initial, *written, *read;
    Effect effect;
  } cases[] = {
      {"shad"_cc, "1", "256", "0", Redraw},   {"shad"_cc, "0", "1", "1", Shadow},
      {"shad"_cc, "1", "1", "1", Redraw},     {"shbl"_cc, "1", "0", "0", Shadow},
      {"shsn"_cc, "1", "0", "0", Shadow},     {"shra"_cc, "10", "99", "99", Shadow},
      {"shop"_cc, "0.85", "1", "1", Shadow},  {"shty"_cc, "0", "-2", "-2", Shadow},
      {"edgb"_cc, "1", "-1", "-1", Redraw},   {"_aa_"_cc, "1", "0", "0", Redraw},
      {"shsr"_cc, "-1", "2", "2", Redraw},    {"sort"_cc, "2", "5", "5", Redraw},
      {"egfx"_cc, "0", "258", "2", Redraw},   {"rmod"_cc, "11", "3", "3", Redraw},
      {"acum"_cc, "0", "5", "0", None},       {"hlal"_cc, "0", "1", "0", None},
      {"virt"_cc, "0", "1", "0", None},       {"crsr"_cc, "0", "3", "3", None},
      {"efmm"_cc, "100", "99.9", "99", None}, {"aamm"_cc, "333", "40", "40", None},
      {"doft"_cc, "4", "2.5", "2.5", None},   {"nerd"_cc, "0", "1", "1", Shadow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    // Cleared before the write, so that the flags tested below come from this row alone.
    root.SetFlag(kChangeMarks, false);
    EXPECT_EQ(GetPropertyAs<float>(scene.Get(), c.id), std::stof(c.initial));
    EXPECT_TRUE(SetPropertyFromText(scene.Get(), c.id, c.written));
    EXPECT_EQ(GetPropertyAs<float>(scene.Get(), c.id), std::stof(c.read));
    EXPECT_EQ(root.TestFlag(InstanceFlag::Changed), c.effect != None);
    EXPECT_EQ(root.TestFlag(InstanceFlag::ShadowChanged), c.effect == Shadow);
  }
}

TEST_F(SceneProperties, Rectangles) {
  EXPECT_TRUE(scene->SetValue("cllt"_cc, Point2{10.7f, -3.9f}));
  EXPECT_TRUE(scene->SetValue("clrb"_cc, Point2{1e30f, NAN}));
  // The two corner properties make up this rectangle: fractions are cut towards zero (-3.9 to -3),
  // a huge value saturates and NaN gives 0.
  EXPECT_EQ(scene->GetValue<Rect>("clrt"_cc), (Rect{10, -3, INT32_MAX, 0}));

  EXPECT_TRUE(scene->SetValue("bnrt"_cc, Rect{1, 2, 3, 4}));
  EXPECT_FALSE(scene->SetValue("rbnr"_cc, Rect{}));
  EXPECT_EQ(scene->GetValue<Rect>("rbnr"_cc), (Rect{1, 2, 3, 4}));

  scene->UpdateFrame(nullptr, UpdateFlag::FullRedraw);
  EXPECT_FALSE(scene->GetValue<Rect>("drct"_cc));
  // An empty value makes the next update cover the whole plane; before it there was nothing to
  // read here.
  EXPECT_TRUE(scene->SetProperty("drct"_cc, {}));
  EXPECT_TRUE(scene->UpdateFrame(nullptr, UpdateFlag::FullRedraw));
  EXPECT_EQ(scene->GetDirtyRect(), kWholePlane);
}

TEST_F(SceneProperties, TheRepositoryIsSetByObjectAndNeverByText) {
  const ComPtr<KLRRepository> repository = MakeObject<KLRRepository>();
  EXPECT_TRUE(scene->SetValue<IUnknown*>("srep"_cc, repository.Get()));
  EXPECT_FALSE(scene->SetValue<IUnknown*>("srep"_cc, &root));
  // Text must not turn into an object pointer, whichever of these types the hint names.
  for (const char* hint : {"it32", "2dpt", "str_"})
    EXPECT_FALSE(SetPropertyFromText(scene.Get(), "srep"_cc, "1234 56", hint));
  EXPECT_EQ(scene->GetRepository(), repository.Get());
}

}  // namespace
}  // namespace dioramix
