/*
 * Builds panoramas in a scene and inspects the results: the named objects in the repository, the
 * geometry and material of the scene's panorama, and the stream that feeds the picture to the
 * material's texture. The fixture replaces the registered classes with a recording stream, so
 * opening a picture just stores its path. BuildPanorama creates that stream through its class id,
 * and the tests fetch it back from the repository by name. The class registry is shared static
 * state, which is why the fixture saves it first and puts it back at the end.
 */
#include "scene/objects/panorama.h"

#include <gmock/gmock.h>

#include "animation/time_base.h"
#include "component/class_registry.h"
#include "component/repository.h"
#include "scene/image_stream_interface.h"
#include "scene/objects/geometry3d.h"
#include "scene/objects/instance3d.h"
#include "scene/objects/material.h"
#include "scene/objects/texture.h"
#include "scene/scene.h"
#include "support/fake_services.h"
#include "support/leak_checked_test.h"

namespace dioramix {
namespace {

using testing::ElementsAre;

class RecordingStream : public Component<RecordingStream, KLRTimeBase, IKLRImageStream, IKLRServiceClient> {
 public:
  static constexpr Guid kId = class_id::kImageStream;

  ResultCode SetServices(IHostServices* services) override {
    hasServices = services != nullptr;
    return kOk;
  }
  // Fails unless SetServices has already been called with a non-null pointer, so the order of the
  // two calls matters.
  bool Open(std::string_view newPath) override {
    path = newPath;
    return hasServices;
  }
  void Close() override {}
  void SetScene(KLRScene*) override {}
  bool IsFixedSize() const override { return false; }
  void SetFixedSize(bool) override {}
  bool IsUseAsAlpha() const override { return false; }
  // Forgetting the targets matters when a stream is reused: adding the same texture again without
  // a reset would leave two entries, and the checks for exactly one target would fail.
  void ResetStream() override { targets.clear(); }
  bool AddTargetTexture(KLRTexture& texture) override {
    targets.push_back(&texture);
    return true;
  }

  bool hasServices = false;
  std::string path;
  std::vector<KLRTexture*> targets;
};

class PanoramaBuilding : public LeakCheckedTest {
 protected:
  PanoramaBuilding() {
    // Static, so the entries stay valid after the constructor has returned.
    static constexpr ClassRegistryEntry kStream[] = {{"", class_id::kImageStream, CreateObject<RecordingStream>}};
    scene_->SetRepository(&repository_);
    scene_->SetServices(&services_);
    scene_->StartInteraction();
    ClassRegistry::Install({kStream, {}});
  }
  // The scene was given the addresses of repository_ and services_, so it is emptied and released
  // here, while both still exist.
  ~PanoramaBuilding() override {
    ClassRegistry::Install(libraryClasses_);
    scene_->ResetScene();
    repository_.Clear();
    scene_.Reset();
  }

  KLRGeometry3d* Geometry() { return scene_->GetPanorama()->GetGeometry(); }
  KLRMaterial* Material() { return scene_->GetPanorama()->GetMaterial(0); }
  RecordingStream* Stream(std::string_view name = "KLRPanoAni") {
    return repository_.FindByName<RecordingStream>(name);
  }

  // Initialized before the constructor body runs, so it holds the registry as it was before
  // Install replaces it.
  const ClassRegistry libraryClasses_ = ClassRegistry::Get();
  FakeServices services_;
  KLRRepository repository_;
  ComPtr<KLRScene> scene_ = MakeObject<KLRScene>();
};

TEST_F(PanoramaBuilding, StreamsItsPictureOntoAnInsideOutCylinder) {
  ASSERT_TRUE(BuildPanorama(*scene_, {.kind = panorama_kind::kCylinder, .path = "hall.jpg"}));
  EXPECT_TRUE(scene_->HasPanorama());
  EXPECT_FALSE(scene_->GetPanorama()->IsZBuffered());
  for (const char* name : {"KLRPano", "KLRPanoGeo", "KLRPanoMat", "KLRPanoTxt", "KLRPanoAni"}) {
    ASSERT_NE(repository_.FindByNameAll(name), nullptr) << name;
  }
  EXPECT_EQ(Geometry()->GetFaceCount(), 100);
  EXPECT_EQ(Geometry()->GetBackFaceDir(), -1);
  EXPECT_EQ(Geometry()->GetTexCoords()[0], (Point3{1, 1, 0})) << "mirrored, to read correctly from inside";
  EXPECT_EQ(Material()->GetRenderMode(), RenderMode::Texture);
  EXPECT_EQ(Stream()->path, "hall.jpg");
  EXPECT_THAT(Stream()->targets, ElementsAre(Material()->GetDiffuseTexture()));
  EXPECT_TRUE(Stream()->IsRunning());
}

TEST_F(PanoramaBuilding, LaterCallsReuseWhatTheyCan) {
  ASSERT_TRUE(BuildPanorama(*scene_, {.kind = panorama_kind::kCylinder, .name = "Sky"}));
  // Holding a reference keeps the address from being reused, so the pointer comparison further
  // down really shows that the same object was kept.
  const ComPtr<KLRGeometry3d> geometry = Geometry();
  const int32_t timeElements = scene_->GetTimeChildCount();
  // The 2 is a marker. Finding it after the second build shows that the geometry was neither
  // replaced nor reset.
  geometry->SetSpecWrap(2);

  ASSERT_TRUE(BuildPanorama(*scene_, {.kind = panorama_kind::kCylinder, .name = "Sky", .on = false}));
  EXPECT_EQ(geometry->GetSpecWrap(), 2);
  EXPECT_EQ(scene_->GetTimeChildCount(), timeElements);
  EXPECT_THAT(Stream("Sky")->targets, ElementsAre(Material()->GetDiffuseTexture()));
  EXPECT_FALSE(Stream("Sky")->IsRunning() || scene_->HasPanorama());

  ASSERT_TRUE(BuildPanorama(*scene_, {.kind = panorama_kind::kSphere, .name = "Sky"}));
  EXPECT_EQ(geometry, Geometry());
  EXPECT_EQ(geometry->GetQuadCount(), 1350);
  EXPECT_EQ(geometry->GetBackFaceDir(), -1);
  // The geometry object last held a cylinder, so an index list left over from that shape would
  // show up here.
  EXPECT_TRUE(geometry->GetTexCoordIndices().IsEmpty());

  // Geometry() calls through GetPanorama(), so this expects a flat panorama to exist without
  // having a geometry.
  ASSERT_TRUE(BuildPanorama(*scene_, {.kind = panorama_kind::kFlat}));
  EXPECT_EQ(Geometry(), nullptr);
}

TEST_F(PanoramaBuilding, NeedsNoStreamForGeometryAloneOrAGivenTexture) {
  ASSERT_TRUE(BuildPanorama(*scene_, {.kind = panorama_kind::kSphere, .geometryOnly = true}));
  EXPECT_EQ(Material(), nullptr);
  const auto texture = MakeObject<KLRTexture>();
  ASSERT_TRUE(BuildPanorama(*scene_, {.kind = panorama_kind::kSphere, .texture = texture.Get()}));
  EXPECT_EQ(Material()->GetDiffuseTexture(), texture.Get());
  // Checked after both builds, so it covers the geometry-only case as well as the given texture.
  EXPECT_EQ(Stream(), nullptr);
}

TEST_F(PanoramaBuilding, AFailureLeavesNone) {
  ASSERT_TRUE(BuildPanorama(*scene_, {}));
  // The first build succeeded, so the failed one must also take away the panorama that was already
  // there.
  EXPECT_FALSE(BuildPanorama(*scene_, {.kind = "cube"_cc}));
  EXPECT_EQ(scene_->GetPanorama(), nullptr);
}

}  // namespace
}  // namespace dioramix
