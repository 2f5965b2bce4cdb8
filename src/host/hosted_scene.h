#pragma once

#include "component/host_interfaces.h"

namespace dioramix {

class KLRRepository;
class KLRScene;

/// The scene that a component shows, with its repository and the services that a host knows it by.
class HostedScene {
 public:
  HostedScene();
  ~HostedScene();

  /// Null after Release. Hold on to it: whatever runs a scene's actions may have the host replace it.
  ComPtr<KLRScene> Get() const;

  /// Makes an empty scene that is not started.
  void Create();

  /// Gives the scene the host's services, starts it unless it runs already, and makes it and `component`, whose
  /// parameters it can then reach, known to the host. Nothing happens for a host without services.
  void RegisterServices(IComponentMgr& host, IMessageHandler& component);

  /// Revokes the services and empties the scene, which breaks its reference cycles. `host` may be null.
  void Release(IComponentMgr* host);

  /// Whether a description has been handed to the loader. Refinement waits for it.
  bool IsLoaded() const { return loaded_; }
  void SetLoaded(bool loaded) { loaded_ = loaded; }

 private:
  void AddBaseComponent(IMessageHandler& component);

  ComPtr<KLRRepository> repository_;
  ComPtr<KLRScene> scene_;
  bool loaded_ = false;
};

}  // namespace dioramix
