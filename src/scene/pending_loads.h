#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "component/com_ptr.h"

namespace dioramix {

class KLRScene;
class SceneLoadListener;

/// The scene descriptions that a scene has asked its host for, oldest first.
class PendingLoads {
 public:
  PendingLoads();
  ~PendingLoads();

  /// Adds a listener with a loader of its own; null when no loader can be made.
  SceneLoadListener* Start(KLRScene& scene);
  /// Adds one and sends its request. False, with nothing added, when the request cannot be made or is refused; the host
  /// hears of one refused because too many wait.
  bool Open(KLRScene& scene, std::string_view path, std::string_view base, std::function<void()> completion,
            std::function<void()> ready);

  SceneLoadListener* GetOldest() const;
  /// Drops the oldest if it is done. False when there was none to look at.
  bool RetireOldest();
  /// Files that arrive afterwards are not loaded.
  void CancelAll();

 private:
  std::vector<ComPtr<SceneLoadListener>> listeners_;
};

}  // namespace dioramix
