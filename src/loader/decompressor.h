#pragma once

#include <string>

#include "component/unknown.h"
#include "foundation/file_path.h"

namespace dioramix {

/// Unpacks ".klz" files. The host makes one by `kId`; without it such files do not load.
class ISceneDecompressor : public virtual IUnknown {
 public:
  static constexpr Guid kId{"DED4E232-78B0-11D4-A5EC-00105AE20BF6"};

  /// Replaces `document` by the file's contents. False, leaving it empty, for a missing, damaged or excessive file.
  virtual bool Decompress(const FilePath& path, std::string& document) = 0;
};

}  // namespace dioramix
