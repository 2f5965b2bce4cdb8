#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "component/class_ids.h"
#include "component/unknown.h"
#include "foundation/file_path.h"
#include "foundation/string.h"

namespace dioramix {

class IKLRTimeBase;
class KLRScene;

/// Reads scene descriptions into a scene. Made with `CreateLibraryObject<IKLRLoadKLX>(class_id::kLoadKLX)`.
///
/// An element that cannot be read does not fail a load: it adds a line to `errors`, which may be null and is left alone
/// when there is nothing to report.
class IKLRLoadKLX : public virtual IUnknown {
 public:
  static constexpr Guid kId = class_id::kLoadKLX;

  /// Loads the file at `path`, or without one the file that the open-file dialog of `hostService` chooses. Relative
  /// paths resolve against `url`, or against the file when that is empty. False when the file cannot be read or
  /// does not parse.
  virtual bool Load(KLRScene* scene, const FilePath* path, std::string_view url, IUnknown* hostService,
                    String* errors) = 0;
  /// False for a text that does not parse, for one longer than a description may be, which is an error line, and when
  /// an element ended the load early.
  virtual bool LoadText(KLRScene* scene, std::string_view text, String* errors) = 0;
  /// What the relative paths of the next `LoadText` resolve against, in place of the host's page.
  virtual void SetBaseUrl(std::string_view url) = 0;

  /// Whether the last `Load` ran to its end.
  virtual bool IsLoadDone() const = 0;
  virtual void SetLoadDone(bool done) = 0;
  /// Called once, when the next `Load` runs to its end.
  virtual void SetCompletionCallback(std::function<void()> callback) = 0;

  /// A mark for the loader's users, which is never cleared.
  virtual bool GetUserFlag() const = 0;
  virtual void SetUserFlag() = 0;
};

/// An element that was taken out of its document to be loaded later, with the place at which it was met. It holds that
/// place's instance and time element, so a component that keeps one drops it in `ReleaseLinks`.
class KeptElement {
 public:
  /// The text of the parameter of a given name; nothing when there is no such parameter.
  using ParameterLookup = std::function<std::optional<std::string>(std::string_view name)>;

  virtual ~KeptElement() = default;

  virtual void SetAttribute(std::string_view name, std::string_view value) = 0;

  /// The time element that `Load` adds to; null for the scene's root.
  virtual IKLRTimeBase* GetParentTimeBase() const = 0;
  virtual void SetParentTimeBase(IKLRTimeBase* parent) = 0;

  /// Has a new loader read the element itself at its place, making no proxy for a class that is missing. False if the
  /// scene is gone or the load ended early.
  virtual bool Load(String* errors) = 0;

  /// The elements below it as text; nothing if it has no children. An attribute value that names one of the
  /// `parameters`, which may be empty, is replaced by that parameter's text.
  virtual std::optional<std::string> WriteSubtree(const ParameterLookup& parameters) const = 0;
};

}  // namespace dioramix
