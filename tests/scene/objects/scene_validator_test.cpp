/*
 * Damages a small scene in known ways and checks what the validator repairs and reports. The
 * fixture puts one instance with one geometry and one material into the scene, and the tests edit
 * that geometry's mesh directly through a reference. Repairs() runs a validation and returns its
 * report flags in a fixed order, so a test can state in one line which repairs it expects and
 * which it does not. The texture tests instead go through the repository, where the validator
 * finds the other textures that hold the same image.
 */
#include "scene/objects/scene_validator.h"

#include "component/repository.h"
#include "imaging/bitmap_surface.h"
#include "scene/objects/geometry3d.h"
#include "scene/objects/instance3d.h"
#include "scene/objects/material.h"
#include "scene/objects/texture.h"
#include "scene/scene.h"
#include "support/meshes.h"

namespace dioramix {
namespace {

using testing::ElementsAre;

class SceneValidator : public testing::Test {
 protected:
  SceneValidator() {
    scene_->SetRepository(&repository_);
    const auto instance = MakeObject<KLRInstance3d>();
    instance->SetGeometry(geometry_.Get());
    instance->SetMaterial(0, material_.Get());
    scene_->AddInstance(instance.Get());
    validator_.SetScene(scene_.Get());
  }
  ~SceneValidator() override { repository_.Clear(); }

  // In the order: degenerate, position, texture coordinate, normal, material, texture.
  std::array<bool, 6> Repairs() {
    // Validation has to come first, because the getters below report on the run that has just
    // finished.
    EXPECT_TRUE(validator_.Validate());
    return {validator_.GetDegenerateFaces(),  validator_.GetBadPositionIndices(),   validator_.GetBadTexCoordIndices(),
            validator_.GetBadNormalIndices(), validator_.GetMaterialIndicesReset(), validator_.GetTexturesRemoved()};
  }

  ComPtr<KLRTexture> AddTexture(IRasterizer* image) {
    const auto texture = MakeObject<KLRTexture>();
    texture->SetImageSurface(image);
    repository_.AddTexture(texture.Get());
    return texture;
  }

  KLRRepository repository_;
  ComPtr<KLRScene> scene_ = MakeObject<KLRScene>();
  ComPtr<KLRGeometry3d> geometry_ = MakeObject<KLRGeometry3d>();
  ComPtr<KLRMaterial> material_ = MakeObject<KLRMaterial>();
  // Refers into geometry_, so it must be declared after it. Assigning to mesh_ changes the
  // geometry that the scene's instance holds.
  Mesh& mesh_ = geometry_->GetMesh();
  KLRSceneValidator validator_;
};

TEST_F(SceneValidator, RemovesBadFacesFromEveryArrayAndFaceGroup) {
  mesh_ = MakeSquare();
  // Face 0 uses point 0 twice and face 2 asks for point 5 of a square that has four. Faces 1 and 3
  // are good, and together they are the untouched square.
  mesh_.positionIndices = {0, 0, 1, 0, 1, 2, 0, 1, 5, 2, 1, 3};
  mesh_.smoothingGroups = {10, 11, 12, 13};
  for (const VertexGroupKind kind : {VertexGroupKind::Faces, VertexGroupKind::Vertices}) {
    KLRVertexGroup& group = *(*geometry_->GetVertexGroups().AddNew() = std::make_unique<KLRVertexGroup>());
    group.kind = kind;
    group.members.SetBitCount(4);
    // Selects members 0 and 3. Once faces 0 and 2 are gone, old face 1 becomes bit 0, which is
    // clear, and old face 3 becomes bit 1, which is set. The vertex group keeps its four bits, as
    // no vertex is removed.
    group.members.Bytes()[0] = 0b1001;
  }
  // This slot is left unfilled, so validation also has to cope with a group entry that holds
  // nothing.
  geometry_->GetVertexGroups().AddNew();

  EXPECT_THAT(Repairs(), ElementsAre(true, true, false, false, false, false));
  EXPECT_EQ(mesh_.positionIndices, MakeSquare().positionIndices);
  EXPECT_THAT(mesh_.smoothingGroups, ElementsAre(11, 13));
  // Two triangles that share one edge have 3 + 3 - 1 = 5 edges.
  EXPECT_EQ(geometry_->GetEdgeTable()->GetEdges().size(), 5);
  const BitArray& faces = geometry_->GetVertexGroups()[0]->members;
  EXPECT_THAT((std::tuple{faces.GetBitCount(), faces.Test(0), faces.Test(1)}), testing::FieldsAre(2, false, true));
  EXPECT_EQ(geometry_->GetVertexGroups()[1]->members.GetBitCount(), 4);
}

TEST_F(SceneValidator, ChecksCornerArraysForRangeAndLength) {
  mesh_ = MakeSquare();
  mesh_.normals = mesh_.texCoords = {Point3()};
  // Corner 2 asks for normal 1 where just normal 0 exists, which spoils the first face. The
  // texture indices below are in range but stop after four of the six corners, which spoils the
  // second.
  mesh_.normalIndices = {0, 0, 1, 0, 0, 0};
  mesh_.texCoordIndices = {0, 0, 0, 0};
  EXPECT_THAT(Repairs(), ElementsAre(false, false, true, true, false, false));
  EXPECT_EQ(geometry_->GetFaceCount(), 0);
}

TEST_F(SceneValidator, RepairsMaterialsOnce) {
  mesh_ = MakeSquare();
  mesh_.faceMaterials = {1};
  material_->SetDiffuseTexture(MakeObject<KLRTexture>().Get());
  EXPECT_THAT(Repairs(), ElementsAre(false, false, false, false, true, true));
  EXPECT_THAT(mesh_.faceMaterials, ElementsAre(0));
  EXPECT_EQ(material_->GetDiffuseTexture(), nullptr);

  // Material index 0 must pass even when the instance has no materials left, or every later
  // validation would report a repair again.
  scene_->GetTopInstance(0)->ClearMaterials();
  EXPECT_THAT(Repairs(), testing::Each(false));
}

TEST_F(SceneValidator, PadsTheImageForEveryTextureThatHoldsItAndKeepsWhatEachShows) {
  const auto image = MakeObject<BitmapSurface>(), other = MakeObject<BitmapSurface>();
  image->Create(100, 64, 32);
  other->Create(32, 32, 32);
  // Marks the last pixel of the picture. Finding it at the same place after padding from 100 to
  // 128 columns shows that the picture stays at the top left and is not stretched.
  image->GetSurfaceDesc()->Row<uint32_t>(63)[99] = 0x123456;
  const auto whole = AddTexture(image.Get()), twin = AddTexture(image.Get()), part = AddTexture(image.Get());
  const auto elsewhere = AddTexture(other.Get());
  part->SetImageRect(Rect{50, 0, 100, 64});
  EXPECT_FALSE(validator_.CheckTextureSizes());

  // Fixing one texture must also move the two others that share its image, since the picture now
  // lies in a wider surface.
  ASSERT_TRUE(validator_.FixTexture(whole.Get()));
  EXPECT_TRUE(validator_.CheckTextureSizes());
  for (KLRTexture* texture : {whole.Get(), twin.Get(), part.Get()}) {
    EXPECT_EQ(texture->GetImage(), whole->GetImage());
    EXPECT_EQ(texture->GetRect(), (Rect{0, 0, 128, 64}));
    EXPECT_EQ(texture->GetSurfaceDesc()->Row<uint32_t>(63)[99], 0x123456);
  }
  // This texture had no rectangle of its own. It needs one now, or it would show the 28 padding
  // columns too.
  EXPECT_EQ(twin->GetImageRect(), (Rect{0, 0, 100, 64}));
  EXPECT_EQ(part->GetImageRect(), (Rect{50, 0, 100, 64}));
  EXPECT_EQ(part->GetMapOffsetU(), 50 / 128.0f);
  EXPECT_EQ(elsewhere->GetImage(), other.Get());
  EXPECT_TRUE(validator_.FixTextureSizes());
}

TEST_F(SceneValidator, RefusesWithoutAScene) {
  validator_.SetScene(nullptr);
  EXPECT_FALSE(validator_.Validate());
  EXPECT_FALSE(validator_.FixTextureSizes());
}

}  // namespace
}  // namespace dioramix
