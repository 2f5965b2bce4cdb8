/*
 * Checks the packing of colours into 24 bits and then loads texture elements: sizes, fills, flags,
 * colour keys and the light texture of the scene. Textures made from a size need no stream, and
 * the light texture is checked through the generator that describes it.
 */
#include "../loader_fixture.h"
#include "loader/readers/color_reader.h"
#include "scene/objects/light_texture_generator.h"

namespace dioramix::testing {
namespace {

using TextureReader = LoaderFixture;

TEST_F(TextureReader, PacksColorsThroughSixteenBits) {
  EXPECT_EQ(PackColorRGB({1, 0.5f, 0}), 0xFF8000u);
  EXPECT_EQ(PackColorRGB({-0.2f, 2, 0.25f}), 0x00FF40u);
  // Rounding to sixteen bits comes before the cut to eight: 255.5 becomes 256 and gives 1, while
  // 255.4 becomes 255 and gives 0.
  EXPECT_EQ(PackColorRGB({255.5f / 65536, 255.4f / 65536, 1e30f}), 0x0100FFu);
  // The comma ends the list, so the third number is not read and blue stays 0.
  EXPECT_EQ(PackColorText(" .5 1e0,1"), 0x80FF00u);
}

TEST_F(TextureReader, SizesAndFillsATexture) {
  // The second element finds the known texture, adds mipmaps and leaves Path unused. The third has
  // no height and gets no image. HasAlpha='0.5' does not set the flag.
  EXPECT_EQ(Load("<KLRTextureMap Name='wood.jpg' x='16' y='8' KLRColor='0 0 1' Filter='1' Bilerp='0' HasAlpha='0.5'/>"
                 "<KLRTextureMap Name='wood.jpg' Path='ignored.jpg' Mip='1'/><KLRTextureMap Name='Flat' x='64' y='0'/>"
                 "<KLRTextureMap x='100000' y='100000'/>"),
            Line("texture size is out of range"));

  // The dot of a texture's name is stored as an underscore.
  KLRTexture& texture = *Find<KLRTexture>("wood_jpg");
  EXPECT_EQ(texture.GetRect(), Rect::FromSize(16, 8));
  // The last pixel of the last row, which shows that the fill reaches the end of the image.
  EXPECT_EQ(texture.GetSurfaceDesc()->Row<uint32_t>(7)[15], 0xFFu);
  EXPECT_EQ(texture.GetUserValue(), 1);
  EXPECT_TRUE(texture.TestFlag(TextureFlag::Mipmapped));
  EXPECT_FALSE(texture.TestFlag(Flags{TextureFlag::HasAlpha, TextureFlag::SizeFromImage}));
  EXPECT_FALSE(Find<KLRTexture>("Flat")->HasImage());
  EXPECT_EQ(scene->GetTimeChildCount(), 0);
}

TEST_F(TextureReader, AColorKeyNeedsBothEnds) {
  Load(
      "<KLRTextureMap Name='A'><InvisibleColor ColorA='0 0 0' ColorB='1 0.5' Radius='2'/></KLRTextureMap>"
      "<KLRTextureMap Name='B'><InvisibleColor ColorA='0 0 0'/></KLRTextureMap>");
  // ColorB has two of three numbers and still counts as an end, whereas leaving it out as in B
  // gives no key.
  EXPECT_TRUE(Find<KLRTexture>("A")->GetColorKey());
  EXPECT_FALSE(Find<KLRTexture>("B")->GetColorKey());
}

TEST_F(TextureReader, PaintsTheScenesLightTextureFromItsLights) {
  Load(
      "<KLRSceneParms><KLRTextureMap><LightProcedural ClampDiffuse='200.7'>"
      "<Light r='300' g='-4' x='0' y='1' Intensity='1'/><Light Specularity='40'/><Light/>"
      "</LightProcedural></KLRTextureMap></KLRSceneParms>");

  KLRLightTextureGenerator read, expected;
  ASSERT_TRUE(scene->ApplyLightGenerator(read));
  // A new generator may come with lights, so they are removed to make the added one number 0.
  expected.ClearLights();
  expected.SetClampDiffuse(200);
  // Red 300 is limited to 255 and green -4 to 0; x='0' and y='1' stand for the directions 1.5 and
  // -1.5.
  expected.AddLight(0xFF0000, {1.5f, -1.5f, 1}, 0, 1);
  ASSERT_EQ(read.GetLights().size(), 2u);
  EXPECT_EQ(read.GetLights()[0].GetColorRGB(), expected.GetLights()[0].GetColorRGB());
  EXPECT_EQ(read.GetLights()[0].GetDirection(), expected.GetLights()[0].GetDirection());
  EXPECT_EQ(scene->GetLightTexture()->GetWidth(), 256);
}

}  // namespace
}  // namespace dioramix::testing
