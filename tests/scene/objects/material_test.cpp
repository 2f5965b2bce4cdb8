/*
 * Applies a material to a device that records what it is told, then reads the records back.
 * Material and texture belong to one repository, which is what lets tests set textures by name or
 * by id. Other tests go through the property interface, where a refused value must leave the
 * material as it was.
 */
#include "scene/objects/material.h"

#include <gtest/gtest.h>

#include <map>

#include "component/property_caster.h"
#include "component/repository.h"
#include "support/null_raster_device.h"

namespace dioramix {
namespace {

/// Keeps the state that a material leaves behind.
struct StateDevice : NullRasterDevice {
  struct Stage {
    SurfaceDesc surface;
    Flags<TextureHint> hints;
  };

  // Later values overwrite earlier ones, so the maps show the final state and hold no entry for a
  // state that was never set.
  void SetState(RasterState id, uint32_t value) override { states[id] = value; }
  void SetStateFloat(RasterFloatState id, float value) override { floats[id] = value; }
  void SetTexture(const SurfaceDesc* surface, Flags<TextureHint> hints, TextureStage stage) override {
    // A null surface is stored as a default descriptor, so tests can ask for `valid` without
    // checking a pointer.
    stages[stage] = {surface ? *surface : SurfaceDesc{}, hints};
  }
  void SetTextureScale(float u, float v) override { scale = {u, v}; }
  void SetOpacity(float value) override { opacity = value; }
  bool HasDefaultLightTexture() const override { return true; }
  const SurfaceDesc* GetDefaultLightTexture() override { return &defaultLight; }

  std::map<RasterState, uint32_t> states;
  std::map<RasterFloatState, float> floats;
  std::map<TextureStage, Stage> stages;
  Point2 scale;
  float opacity = 0;
  // The width serves as a marker by which a test recognizes this descriptor.
  SurfaceDesc defaultLight{.width = 77};
};

class MaterialTest : public testing::Test {
 protected:
  MaterialTest() {
    material->SetOwner(repository.Get());
    texture->SetName("Wood");
    texture->SetOwner(repository.Get());
    // Four rows are enough to tell the first from the last when a surface is flipped.
    texture->CreateImage(4, 4, 32);
  }
  // Runs before the members are destroyed, so the repository is emptied while the fixture still
  // holds the material and the texture.
  ~MaterialTest() override { repository->Clear(); }

  ComPtr<KLRRepository> repository = MakeObject<KLRRepository>();
  ComPtr<KLRMaterial> material = MakeObject<KLRMaterial>();
  ComPtr<KLRTexture> texture = MakeObject<KLRTexture>();
  StateDevice device;
};

TEST_F(MaterialTest, OnlyPropertiesMarkItDirty) {
  material->SetOpacity(0.5f);
  // The direct setter leaves the flags alone; going through SetValue below sets the dirty mark.
  EXPECT_EQ(material->GetFlags(), 0u);
  ASSERT_TRUE(material->SetValue("rmod"_cc, 7u));
  EXPECT_TRUE(material->IsDirty());
  EXPECT_EQ(material->GetRenderMode(), RenderMode::Wire);
}

TEST_F(MaterialTest, TexturesAreSetByNameReadingOnlyTheBytesGiven) {
  EXPECT_EQ(material->GetPropertySize("envt"_cc), 0);
  material->SetName("Itself");
  // The name exists in the repository but belongs to the material, so the lookup must check the
  // kind of object it finds. The failed call does not mark the material.
  EXPECT_FALSE(material->SetTextValue("envt"_cc, "Itself"));
  EXPECT_FALSE(material->IsDirty());

  // The view ends after "Wood" with no terminator there. Reading on would look for "Woodpecker"
  // and find nothing.
  ASSERT_TRUE(material->SetTextValue("envt"_cc, std::string_view("Woodpecker", 4)));
  EXPECT_EQ(material->GetLightTexture(), texture.Get());
  EXPECT_TRUE(texture->TestFlag(TextureFlag::LightMap));
  // Four letters plus the terminator.
  EXPECT_EQ(material->GetPropertySize("envt"_cc), 5);
  EXPECT_EQ(material->GetTextValue("envt"_cc)->View(), "Wood");
}

TEST_F(MaterialTest, ObjectPropertiesTakeTexturesAndNeverText) {
  EXPECT_FALSE(SetPropertyFromText(material.Get(), "diti"_cc, "1 1", "2dpt"));
  // Eight letters fill as many bytes as a 64-bit pointer, so a matching size must not be enough to
  // pass for an object.
  EXPECT_FALSE(SetPropertyFromText(material.Get(), "bumI"_cc, "AAAAAAAA", "str_"));
  EXPECT_FALSE(material->SetValue<IUnknown*>("diti"_cc, repository.Get()));
  ASSERT_TRUE(material->SetValue<IUnknown*>("bumI"_cc, texture.Get()));
  EXPECT_EQ(material->GetBumpTexture(), texture.Get());
  EXPECT_EQ(material->GetDiffuseTexture(), nullptr);
}

TEST_F(MaterialTest, TransparencyAndRunoDependOnTheTexture) {
  material->SetRuno(true);
  EXPECT_TRUE(material->IsRuno());
  ASSERT_TRUE(material->SetDiffuseTextureAt(texture->GetId(), repository.Get()));
  // The setting was turned on above and read as true without a texture; having a diffuse texture
  // makes it read as false.
  EXPECT_EQ(material->GetValue<bool>("runo"_cc), false);

  EXPECT_FALSE(material->IsTransparent());
  texture->SetFlag(TextureFlag::HasAlpha, true);
  // Opacity was not touched, so the alpha flag of the texture alone makes the material
  // transparent.
  EXPECT_TRUE(material->IsTransparent());
}

TEST_F(MaterialTest, DiffuseTextureGoesOverUpsideDownAndChangedOnlyOnce) {
  texture->SetFlag(Flags<TextureFlag>{TextureFlag::HasAlpha, TextureFlag::Mipmapped}, true);
  texture->SetScaleX(2);
  texture->SetMipBias(3);
  texture->SetUserValue(KLRTexture::kFilterOff);
  material->SetDiffuseTexture(texture.Get());
  material->SetOpacity(0.25f);

  material->Apply(device, nullptr);
  // References to std::map elements stay valid, so `stage` shows the result of each later Apply as
  // well.
  const StateDevice::Stage& stage = device.stages[TextureStage::Diffuse];
  // Row 0 of what the device gets is row 3, the last of the four, in the texture.
  EXPECT_EQ(stage.surface.Row(0), texture->GetSurfaceDesc()->Row(3));
  EXPECT_EQ(stage.hints, (Flags<TextureHint>{TextureHint::Changed, TextureHint::Mipmapped}));
  EXPECT_EQ(device.scale, (Point2{2 * 0.9999f, 0.9999f}));
  EXPECT_EQ(device.floats[RasterFloatState::MipBias], 3);
  EXPECT_EQ(device.opacity, 0.25f);
  // Comparing the whole map also proves that no further state was set.
  EXPECT_EQ(device.states, (std::map<RasterState, uint32_t>{{RasterState::Effects, 0},
                                                            {RasterState::DiffuseAlpha, 1},
                                                            {RasterState::Dither, 0},
                                                            {RasterState::InvertAlpha, 1},
                                                            {RasterState::LightAlpha, 0}}));

  material->Apply(device, nullptr);
  // Nothing changed since the last Apply, so the hint to load the image again is gone.
  EXPECT_EQ(stage.hints, TextureHint::Mipmapped);
  texture->FreeImage();
  material->Apply(device, nullptr);
  EXPECT_FALSE(stage.surface.valid);
  // The texture still has its alpha flag, but without an image the device must not be told to use
  // it.
  EXPECT_EQ(device.states[RasterState::DiffuseAlpha], 0u);
}

TEST_F(MaterialTest, LightComesFromTheMaterialElseTheSceneElseTheDevice) {
  const SurfaceDesc sceneLight{.width = 55};
  // Indexing the map creates the entry, so the reference can be taken before the first Apply.
  const SurfaceDesc& light = device.stages[TextureStage::Light].surface;
  material->Apply(device, nullptr);
  EXPECT_EQ(light.width, 77);
  material->Apply(device, &sceneLight);
  EXPECT_EQ(light.width, 55);
  material->SetLightTexture(texture.Get());
  material->Apply(device, &sceneLight);
  // Unlike the diffuse texture, the light texture keeps its rows in order.
  EXPECT_EQ(light.Row(0), texture->GetSurfaceDesc()->Row(0));
  EXPECT_FALSE(device.stages[TextureStage::Bump].surface.valid);
}

}  // namespace
}  // namespace dioramix
