/*
 * Assembles the scene's backdrop from an instance, a geometry unless the kind is flat, and a
 * material whose diffuse texture is either given or fed by an image stream. Build detaches the
 * current backdrop, reuses what it can of it, and attaches the result only after the other steps
 * have succeeded. The builder works without a repository too; objects are then not looked up by
 * name.
 */
#include "scene/objects/panorama.h"

#include "component/class_registry.h"
#include "component/host_interfaces.h"
#include "component/repository.h"
#include "scene/image_stream_interface.h"
#include "scene/objects/instance3d.h"
#include "scene/objects/material.h"
#include "scene/objects/primitives.h"
#include "scene/objects/texture.h"
#include "scene/scene.h"
#include "scene/time_interfaces.h"

namespace dioramix {
namespace {

constexpr uint32_t kCylinderResolution = 25;

// Keeps references to the scene and the settings, so it must not outlive the call that made it.
class PanoramaBuilder {
 public:
  PanoramaBuilder(KLRScene& scene, const PanoramaSettings& settings)
      : scene_(scene), settings_(settings), repository_(scene.GetRepository()) {}

  bool Build() {
    const ComPtr<KLRInstance3d> instance = scene_.GetPanorama() ? scene_.GetPanorama() : MakeInstance();
    const bool sameKind = scene_.GetPanoramaKind() == settings_.kind;
    // Detached before anything can fail, so each early return leaves the scene without a backdrop.
    // `instance` holds on to the old one meanwhile.
    scene_.SetPanorama(nullptr);

    ComPtr<KLRGeometry3d> geometry;
    if (settings_.kind != panorama_kind::kFlat) {
      geometry = sameKind && instance->GetGeometry() ? instance->GetGeometry() : RebuildGeometry(*instance);
      if (!geometry) return false;
    }
    if (!settings_.geometryOnly && !Dress(*instance)) return false;
    // For kFlat this passes null, so a cylinder or sphere from an earlier build is not carried
    // over.
    instance->SetGeometry(geometry.Get(), repository_);
    if (repository_ && !instance->HasOwner() && repository_->AddInstance(instance.Get()) < 0) return false;

    if (!scene_.SetPanorama(instance.Get())) return false;
    // Recorded only on success, because the next Build compares against it to decide whether the
    // geometry can stay.
    scene_.SetPanoramaKind(settings_.kind);
    scene_.SetPanoramaActive(settings_.on);
    return true;
  }

 private:
  std::string_view NameOr(std::string_view fallback) const {
    return settings_.name.empty() ? fallback : settings_.name;
  }

  template <class T>
  ComPtr<T> MakeNamed(std::string_view fallback) const {
    ComPtr<T> object = MakeObject<T>();
    object->SetName(NameOr(fallback));
    return object;
  }

  ComPtr<KLRInstance3d> MakeInstance() const {
    auto instance = MakeNamed<KLRInstance3d>("KLRPano");
    instance->SetZBuffered(false);
    instance->SetAntiAliased(false);
    return instance;
  }

  bool BuildShape(KLRGeometry3d& geometry) const {
    if (settings_.kind == panorama_kind::kSphere) return BuildIpixMesh(geometry);
    // Any kind other than sphere or cylinder gives false here, which makes Build fail.
    return settings_.kind == panorama_kind::kCylinder &&
           BuildCylinder(geometry, kCylinderResolution, 1, 0, 360, /*mirrorU=*/true, /*onGround=*/false);
  }

  ComPtr<KLRGeometry3d> RebuildGeometry(KLRInstance3d& instance) const {
    const ComPtr<KLRGeometry3d> geometry =
        instance.GetGeometry() ? instance.GetGeometry() : MakeObject<KLRGeometry3d>();
    geometry->Clear();
    if (!geometry->Init()) return nullptr;
    geometry->ReverseBackFaceDir();  // It is seen from inside.
    // Happens only on a rebuild; when the geometry is kept, the instance keeps its matrix as well.
    instance.ResetLocalMatrix();
    return BuildShape(*geometry) && geometry->SetName(NameOr("KLRPanoGeo")) ? geometry : nullptr;
  }

  bool Dress(KLRInstance3d& instance) {
    const ComPtr<KLRMaterial> material =
        instance.GetMaterial(0) ? instance.GetMaterial(0) : MakeNamed<KLRMaterial>("KLRPanoMat");
    material->SetRenderMode(RenderMode::Texture);
    ComPtr<KLRTexture> texture = settings_.texture;
    if (!texture) {
      // The old picture is dropped before streaming starts, so a stream that fails leaves the
      // reused material without a diffuse texture.
      material->SetDiffuseTexture(nullptr);
      texture = MakeNamed<KLRTexture>("KLRPanoTxt");
      if (!StreamInto(*texture)) return false;
    }
    return material->SetDiffuseTexture(texture.Get(), repository_) &&
           instance.SetMaterial(0, material.Get(), repository_);
  }

  bool StreamInto(KLRTexture& texture) {
    const ComPtr<IKLRTimeBase> time = FindOrAddStream(NameOr("KLRPanoAni"));
    const ComPtr<IKLRImageStream> stream = Query<IKLRImageStream>(time);
    if (!stream) return false;
    // The stream may be one found by name from an earlier build, so it and its time are reset
    // before the new target and path are set.
    stream->ResetStream();
    time->Reset(/*recursive=*/true);
    if (!stream->AddTargetTexture(texture) || !stream->Open(settings_.path)) return false;
    time->SetRunning(settings_.on);
    scene_.SetPanoramaTime(time.Get());
    return true;
  }

  ComPtr<IKLRTimeBase> FindOrAddStream(std::string_view name) {
    IKLRTimeBase* found = repository_ ? repository_->FindByName<IKLRTimeBase>(name) : nullptr;
    // An object of that name that is no image stream is passed over, and a new stream is made
    // under the same name.
    if (As<IKLRImageStream>(found)) return found;

    const auto stream = CreateLibraryObject<IKLRTimeBase>(class_id::kImageStream);
    if (!stream) return nullptr;
    if (const auto client = Query<IKLRServiceClient>(stream)) client->SetServices(scene_.GetServices());
    return stream->SetName(name) && scene_.AddTime(stream.Get(), repository_) ? stream : nullptr;
  }

  KLRScene& scene_;
  const PanoramaSettings& settings_;
  KLRRepository* const repository_;
};

}  // namespace

bool BuildPanorama(KLRScene& scene, const PanoramaSettings& settings) {
  return PanoramaBuilder(scene, settings).Build();
}

}  // namespace dioramix
