#pragma once

#include <functional>
#include <string_view>

#include "component/component_object.h"
#include "component/host_interfaces.h"
#include "scene/loader_interface.h"

namespace dioramix {

/// Waits for the host to fetch a scene description, then loads it into the scene that asked for it, and posts the
/// load's errors to the host.
class SceneLoadListener : public Implements<SceneLoadListener, IHostCallback, IHostCallbackText> {
 public:
  using Callback = std::function<void()>;

  SceneLoadListener(KLRScene& scene, ComPtr<IKLRLoadKLX> loader);

  ResultCode SetFile(const FilePath& path) override;
  /// Whatever the status, the load is done afterwards.
  ResultCode Notify(int32_t status) override;

  /// `ready` runs once the file is there and before it is loaded, `completion` after it has been loaded. An empty one
  /// leaves the earlier choice.
  void SetCallback(Callback completion, Callback ready);
  /// The URL that relative paths in the file resolve against; empty for the file's own.
  void SetBase(std::string_view base) { base_ = base; }

  /// Also sets the loader's user flag.
  IKLRLoadKLX* GetLoader();
  /// Null cancels the load.
  void SetLoader(IKLRLoadKLX* loader) { loader_ = loader; }

  /// Whether nothing more will come of it.
  bool IsDone() const { return !loader_ || loader_->IsLoadDone(); }

 private:
  void Load(IKLRLoadKLX& loader, KLRScene& scene);

  WeakPtr<KLRScene> scene_;
  ComPtr<IKLRLoadKLX> loader_;
  FilePath localPath_;
  String base_;
  Callback ready_;
};

}  // namespace dioramix
