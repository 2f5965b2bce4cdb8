/*
 * Loads material elements at the top level and inside instances, and checks slots, names, colours
 * and render modes. An ID picks a slot of the instance, a missing ID appends, and a known name
 * leads to the existing material. The limits on slots are tested against the constants of the
 * reader's header.
 */
#include "loader/readers/material_reader.h"

#include "../loader_fixture.h"

namespace dioramix::testing {
namespace {

using MaterialReader = LoaderFixture;

TEST_F(MaterialReader, FillsSlotsByIdAndFindsMaterialsByName) {
  // The first material is appended to slot 0, and ID 2 leaves slot 1 empty. ID 0 then changes the
  // material already in slot 0, which keeps its opacity of 0.5, and the dither of -2.9 is cut to
  // -2. The last element finds Shared by name, so slot 2 shows 0.25.
  EXPECT_EQ(Load("<KLRMaterial Name='Shared'/><KLRMaterial Name='Stray' ID='0'/><KLRInstance Name='A'>"
                 "<KLRMaterial Opacity='0.5'/><KLRMaterial Name='Shared' ID='2'/><KLRMaterial ID='0' Dither='-2.9'/>"
                 "<KLRMaterial ID='2147483647'/></KLRInstance><KLRMaterial Name='Shared' Opacity='0.25'/>"),
            Line("material ID is out of range"));

  const KLRInstance3d& instance = *Find("A");
  ASSERT_EQ(instance.GetMaterialCount(), 3);
  EXPECT_EQ(instance.GetMaterial(0)->GetOpacity(), 0.5f);
  EXPECT_EQ(instance.GetMaterial(0)->GetDither(), -2);
  EXPECT_EQ(instance.GetMaterial(2)->GetOpacity(), 0.25f);
  // At the top level there are no slots, and an element with an ID does not register its name
  // there.
  EXPECT_EQ(Find<KLRMaterial>("Stray"), nullptr);
}

TEST_F(MaterialReader, TheIdsOfALoadLeaveBoundedRoomEmpty) {
  // Filling slot 4095 of an instance without materials leaves 4095 slots empty below it, so the
  // quotient is the number of instances that fit. The loop makes one more.
  const int64_t fitting = kMaxSkippedMaterialSlots / kMaxMaterialId;
  std::string elements;
  for (int64_t i = 0; i <= fitting; ++i) {
    elements += "<KLRInstance Name='I" + std::to_string(i) + "'><KLRMaterial ID='4095'/></KLRInstance>";
  }
  EXPECT_EQ(Load(elements), Line("material ID is out of range"));
  EXPECT_EQ(Find("I" + std::to_string(fitting - 1))->GetMaterialCount(), kMaxMaterialId + 1);
  // The refusal comes before the slots are made, so the last instance has none.
  EXPECT_EQ(Find("I" + std::to_string(fitting))->GetMaterialCount(), 0);
}

TEST_F(MaterialReader, AppendingEndsAtTheLastSlotThatAnIdCanName) {
  const std::string instance = "<KLRInstance Name='A'>\n<KLRMaterial Name='M'/></KLRInstance>";
  // Without an ID every load appends to the same instance, filling slots 0 to kMaxMaterialId. The
  // load after the loop finds no slot left.
  for (int32_t i = 0; i <= kMaxMaterialId; ++i) EXPECT_EQ(Load(instance), "");
  EXPECT_EQ(Load(instance), Line("material ID is out of range", 2));
  EXPECT_EQ(Find("A")->GetMaterialCount(), kMaxMaterialId + 1);
}

TEST_F(MaterialReader, ReadsColorsOverThePresentOnes) {
  EXPECT_EQ(Load("<KLRMaterial Name='M' EdgeBias='On' Dither='7'><KLRColor r='1' g='0'/>"
                 "<KLRColor Name='Ambient' r='1' g='2' b='3'/><KLRColor Type='Odd'/></KLRMaterial>"),
            Line("bad color definistion"));
  const KLRMaterial& material = *Find<KLRMaterial>("M");
  // Blue is not given and keeps the 0.65 that the material had.
  EXPECT_THAT(material.GetDiffuseColor(), IsPoint(1, 0, 0.65));
  EXPECT_THAT(material.GetAmbientColor(), IsPoint(1, 2, 3));
  EXPECT_TRUE(material.IsPropertyMarked("ambc"_cc, kMarkFromScene));
  EXPECT_EQ(material.GetEdgeBias(), 1);

  Load("<KLRMaterial Name='M'/>", 3);
  EXPECT_EQ(material.GetDither(), 7);
  Load("<KLRMaterial Name='M'/>", 2);
  // Version 2 gives an omitted dither the value -32, while version 3 above keeps the present 7.
  EXPECT_EQ(material.GetDither(), -32);
}

TEST_F(MaterialReader, ADiffuseTextureChoosesTheModeUnlessTheElementDoes) {
  Load(
      "<KLRMaterial Name='A'><KLRTextureMap Name='T'/></KLRMaterial>"
      "<KLRMaterial Name='B' RenderMode='Gouraud'><KLRTextureMap Name='T'/></KLRMaterial>"
      "<KLRMaterial Name='C'><KLRTextureMap Type='Light' Name='L'/><KLRTextureMap Type='Odd' Name='U'/></KLRMaterial>");
  EXPECT_EQ(Find<KLRMaterial>("A")->GetRenderMode(), RenderMode::LightTexture);
  // Naming a mode is enough to keep the texture from choosing one, even though the mode ends up as
  // Default.
  EXPECT_EQ(Find<KLRMaterial>("B")->GetRenderMode(), RenderMode::Default);
  EXPECT_EQ(Find<KLRMaterial>("B")->GetDiffuseTexture(), Find<KLRMaterial>("A")->GetDiffuseTexture());
  EXPECT_EQ(Find<KLRMaterial>("C")->GetRenderMode(), RenderMode::Default);
  EXPECT_EQ(Find<KLRMaterial>("C")->GetLightTexture(), Find<KLRTexture>("L"));
  // A texture of unknown type is still created under its name, and the mode of the material does
  // not change.
  EXPECT_NE(Find<KLRTexture>("U"), nullptr);
}

}  // namespace
}  // namespace dioramix::testing
