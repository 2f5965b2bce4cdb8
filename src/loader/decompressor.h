#pragma once

#include <cstddef>
#include <string>

#include "component/unknown.h"
#include "foundation/file_path.h"

namespace dioramix {

/// Unpacks ".klz" files. The host makes one by `kId`; without it such files do not load.
class ISceneDecompressor : public virtual IUnknown {
 public:
  static constexpr Guid kId{"DED4E232-78B0-11D4-A5EC-00105AE20BF6"};

  enum class Outcome { Unpacked, Damaged, TooLarge };

  /// Replaces `document` by the file's contents, unless the file is missing or damaged, or they would be longer than
  /// `maxSize` bytes; it is empty then. Unpacking stops at that length, so a small file that claims gigabytes costs
  /// no more than a document of the limit.
  virtual Outcome Decompress(const FilePath& path, size_t maxSize, std::string& document) = 0;
};

}  // namespace dioramix
