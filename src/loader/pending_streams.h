#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "scene/time_interfaces.h"

namespace dioramix {

class KLRScene;

/// The image streams that the textures of one load have opened. They wait here so that textures can share them.
class PendingStreams {
 public:
  /// From now on `Find` answers this stream for `path`.
  void Add(std::string_view path, ComPtr<IKLRTimeBase> stream);
  /// May be null.
  IKLRTimeBase* Find(std::string_view path) const;

  /// Moves the streams into the scene's time tree, running.
  void StartIn(KLRScene& scene);
  /// Closes the streams and lets go of them.
  void Discard();

 private:
  std::vector<ComPtr<IKLRTimeBase>> streams_;
  std::unordered_map<std::string, IKLRTimeBase*> byPath_;
};

}  // namespace dioramix
