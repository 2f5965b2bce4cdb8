/*
 * Offers a client the services of a scene one kind at a time, creating a service only once the
 * client has said that it wants that kind. The services object and the scene itself are shared;
 * the resolver, the image stream server and the surface factory are made anew for each request.
 */
#include "media/component_services.h"

#include "imaging/surface_factory.h"
#include "media/image_stream_server.h"
#include "scene/object_resolver.h"
#include "scene/scene.h"

namespace dioramix {
namespace {

ComPtr<IUnknown> MakePrivateServer(KLRScene& scene) {
  const auto server = MakeObject<KLRImageStreamServer>();
  server->SetName("KLR_ImageStreamServer::Consumer");
  server->SetServices(scene.GetServices());
  server->SetAutoProcess(false);
  return server;
}

ComPtr<IUnknown> MakeService(ComponentService kind, KLRScene& scene) {
  switch (kind) {
    case ComponentService::Services: return scene.GetServices();
    case ComponentService::Scene: return &scene;
    case ComponentService::Resolver: return MakeObjectResolver(&scene);
    case ComponentService::ImageStreamServer: return MakePrivateServer(scene);
    case ComponentService::SurfaceFactory: return MakeObject<SurfaceFactory>();
  }
  return nullptr;
}

}  // namespace

bool ProvideComponentServices(IKLRImageStreamClient* client, KLRScene& scene) {
  using Kind = ComponentService;
  bool taken = true;
  for (const Kind kind : {Kind::Services, Kind::Scene, Kind::Resolver, Kind::ImageStreamServer, Kind::SurfaceFactory}) {
    // The temporary ComPtr holds its reference until TakeService returns, so a client that keeps
    // the service needs a reference of its own. A refusal makes the result false but does not stop
    // the kinds after it.
    if (client && client->WantsService(kind)) taken &= client->TakeService(MakeService(kind, scene).Get(), kind);
  }
  return taken;
}

}  // namespace dioramix
