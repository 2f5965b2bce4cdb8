#pragma once

#include <functional>
#include <string_view>

#include "component/class_ids.h"
#include "component/unknown.h"
#include "foundation/file_path.h"
#include "foundation/string.h"

namespace dioramix {

class KLRScene;

/// Reads scene descriptions into a scene. Made with `CreateLibraryObject<IKLRLoadKLX>(class_id::kLoadKLX)`.
///
/// An element that cannot be read does not fail a load: it adds a line to `errors`, which may be null and is left alone
/// when there is nothing to report.
class IKLRLoadKLX : public virtual IUnknown {
 public:
  static constexpr Guid kId = class_id::kLoadKLX;

  /// Loads the file at `path`, or without one the file that the open-file dialog of `hostService` chooses. Relative
  /// paths resolve against `url`, or against the file when that is empty. False when the file cannot be read.
  virtual bool Load(KLRScene* scene, const FilePath* path, std::string_view url, IUnknown* hostService,
                    String* errors) = 0;
  /// False for a text that does not parse.
  virtual bool LoadText(KLRScene* scene, std::string_view text, String* errors) = 0;

  /// Whether the last `Load` ran to its end.
  virtual bool IsLoadDone() const = 0;
  virtual void SetLoadDone(bool done) = 0;
  /// Called once, when the next `Load` runs to its end.
  virtual void SetCompletionCallback(std::function<void()> callback) = 0;

  /// A mark for the loader's users, which is never cleared.
  virtual bool GetUserFlag() const = 0;
  virtual void SetUserFlag() = 0;
};

}  // namespace dioramix
