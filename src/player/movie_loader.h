#pragma once

#include <memory>
#include <vector>

#include "component/host_interfaces.h"

namespace dioramix {

class MovieDecoder;

/// The movie decoders of one host: the only modules that the player ever loads.
class MovieLoader {
 public:
  /// A new decoder, independent of all others. The first call in a process loads the shared object, from beside the
  /// player or from its library folder and nowhere else. Null, after a message box, if there is no decoder to be had.
  ComPtr<IHostModule> Load();

  /// Has each decoder draw the frame that is due; none has a thread of its own.
  void Advance();

  /// Keeps the decoders that exist from opening any further file.
  void RefuseFiles();

 private:
  std::vector<std::weak_ptr<MovieDecoder>> decoders_;
};

}  // namespace dioramix
