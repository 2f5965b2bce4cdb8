/*
 * Holds a scene and its repository as a pair that is made, introduced to a host and emptied
 * together. Create has to come before RegisterServices, which does nothing without a scene, and
 * Release ends the pair until the next Create. RegisterServices can be repeated, since it starts
 * the scene and adds the base component only where that has not been done yet.
 */
#include "host/hosted_scene.h"

#include "component/base_component.h"
#include "host/component_interfaces.h"
#include "scene/scene.h"

namespace dioramix {
namespace {

constexpr std::string_view kBaseComponentName = "KLRBaseComponent";

}  // namespace

HostedScene::HostedScene() = default;
// Defined here because the header only forward-declares the types whose objects the smart pointers
// release.
HostedScene::~HostedScene() = default;

ComPtr<KLRScene> HostedScene::Get() const { return scene_; }

void HostedScene::Create() {
  repository_ = MakeObject<KLRRepository>();
  scene_ = MakeObject<KLRScene>();
  scene_->SetBlendShadow(true);
  scene_->SetRepository(repository_.Get());
  loaded_ = false;
}

void HostedScene::RegisterServices(IComponentMgr& host, IMessageHandler& component) {
  const ComPtr<IHostServices> services = Query<IHostServices>(&host);
  if (!services || !scene_) return;

  scene_->SetServices(services.Get());
  // With a host that has no registry the scene is still given its services and started; only the
  // lookup by service name is left out.
  if (const ComPtr<IServiceRegistry> registry = Query<IServiceRegistry>(&host)) {
    registry->RegisterService("Services/KLRScene", KLRScene::kServiceId, scene_.Get());
    registry->RegisterService("Services/BaseComponent", IDioramix::kId, &component);
  }
  // Starting again would cut off the animations and actions that are loaded.
  if (!scene_->GetRootTimeBase()) scene_->StartInteraction();
  if (!repository_->FindByNameAll(kBaseComponentName)) AddBaseComponent(component);
}

void HostedScene::AddBaseComponent(IMessageHandler& component) {
  const ComPtr<KLRBaseComponent> base = MakeObject<KLRBaseComponent>();
  base->SetName(kBaseComponentName);
  base->SetOwner(repository_.Get());
  base->SetProvider(&component);
}

void HostedScene::Release(IComponentMgr* host) {
  // Both members are emptied before any call goes out, so Get already returns null if the host or
  // the scene calls back during the clean-up. The locals keep the objects alive until it is done.
  const ComPtr<KLRRepository> repository = std::move(repository_);
  const ComPtr<KLRScene> scene = std::move(scene_);

  if (const ComPtr<IServiceRegistry> registry = Query<IServiceRegistry>(host)) registry->RevokeAll();
  if (scene) {
    scene->SetOverlaySurface(nullptr);
    scene->SetServices(nullptr);
    scene->ResetScene();
  }
  if (repository) repository->Clear();
}

}  // namespace dioramix
