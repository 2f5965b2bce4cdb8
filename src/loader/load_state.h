#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "loader/element_list.h"
#include "loader/pending_streams.h"
#include "scene/loader_interface.h"
#include "scene/object_resolver.h"
#include "scene/objects/instance3d.h"
#include "scene/scene.h"
#include "scene/time_interfaces.h"

namespace dioramix {

class LoadCheck;

/// A place in a scene at which elements are loaded.
struct KLRLoadContext {
  ComPtr<KLRScene> scene;
  ComPtr<KLRInstance3d> parentInstance;  ///< Receives instances, geometries and materials; null at the top level.
  ComPtr<IKLRTimeBase> timeBase;         ///< Receives time elements; null for the scene's root.
  /// Its node in the scene's interactor tree receives interactors. If it is null or not in the tree, the root's first
  /// child does, or else the root.
  ComPtr<IKLRInteractor> interactor;
  String baseUrl;                ///< What relative paths resolve against; empty for the host's page.
  bool suppressProxies = false;  ///< A time element whose class is missing fails, rather than wait for the class.
};

/// What a loader carries from one load to the next.
struct LoaderMemory {
  static constexpr int32_t kDefaultVersion = 308;
  static constexpr std::string_view kDefaultDoneEvent = "KLXLoad:done";

  int32_t loaderId = 0;               ///< Unique in the process.
  int32_t version = kDefaultVersion;  ///< The "Version" of the last root element.
  String doneEvent = kDefaultDoneEvent;
  float doneDelay = 0;        ///< Seconds from the end of a load to its done event.
  bool cameraRead = false;    ///< The end of the load builds the animation that brings the camera home.
  bool panoramaRead = false;  ///< Further panoramas are skipped.
};

/// One walk over a document, as the element readers see it. Its scene has a repository throughout.
class LoadState {
 public:
  LoadState(KLRLoadContext context, LoaderMemory& memory);
  LoadState(const LoadState&) = delete;
  LoadState& operator=(const LoadState&) = delete;

  KLRScene& GetScene() const { return *context_.scene; }
  KLRRepository& GetRepository() const { return *repository_; }
  /// May be null.
  IHostServices* GetServices() const { return GetScene().GetServices(); }
  const LoadEnvironment& GetEnvironment() const { return environment_; }
  LoaderMemory& GetMemory() const { return memory_; }
  PendingStreams& GetPendingStreams() { return pendingStreams_; }

  /// The document's version, which switches the rules that older scenes rely on.
  int32_t GetVersion() const { return memory_.version; }

  // ---- Walking

  /// `for (KLRXmlNode& child : load.Children(element))`; see ElementList.
  ElementList Children(const KLRXmlNode& element) const { return {element.GetFirstChild(), environment_}; }

  /// Takes `element` out of its document, which must hold it. It lives as long as the answer does.
  std::unique_ptr<KeptElement> KeepElement(KLRXmlNode& element) const;
  /// The same with a copy, which leaves the document as it is.
  std::unique_ptr<KeptElement> KeepCopy(const KLRXmlNode& element) const;

  // ---- Errors. None of them stops the load.

  /// Adds the line "`message` at line: N \n". An empty message reads "error".
  void ReportError(const KLRXmlNode& element, std::string_view message);
  void ReportError(uint32_t line, std::string_view message);
  /// The lines so far.
  const std::string& GetErrors() const { return errors_; }

  // ---- Checking

  /// Null unless the host checks what it loads; then it hears of each error line too.
  LoadCheck* GetCheck() const { return check_; }
  void SetCheck(LoadCheck* check) { check_ = check; }

  // ---- Paths

  /// `path` as a URL: unchanged if it is absolute, else resolved against the base, or without one the host's page.
  /// With `toLocalFile` a relative path must lead to a local file, and becomes that file's name. Nothing on failure
  /// and for an empty path.
  std::optional<String> ResolvePath(std::string_view path, bool toLocalFile = false) const;
  const String& GetBaseUrl() const { return context_.baseUrl; }
  void SetBaseUrl(std::string_view url) { context_.baseUrl = url; }

  // ---- The place that elements are loaded at. InstanceScope and TimeScope change it.

  const KLRLoadContext& GetLoadContext() const { return context_; }
  KLRInstance3d* GetParentInstance() const { return context_.parentInstance.Get(); }
  IKLRTimeBase* GetParentTimeBase() const { return context_.timeBase.Get(); }
  /// The number of time elements whose elements are being read.
  int32_t GetTimeDepth() const { return timeDepth_; }
  /// The parent instance, unless that is the scene's root.
  KLRInstance3d* GetEnclosingInstance() const;

  /// Adds to the parent instance, or else to the scene's root. A link that would close a cycle is an error of
  /// `element`.
  void AttachInstance(const KLRXmlNode& element, KLRInstance3d& instance);
  /// Adds to the parent time element, or else to the scene's root; false if that refuses. One that the parent holds
  /// already stays once, like an instance.
  bool AttachTimeElement(IKLRTimeBase& element);
  /// The instances attached to the parent instance since its element began.
  int32_t GetAttachedCount() const { return attachedCount_; }

  /// The last "KLRInstance" read directly inside a "KLRCamera"; may be null.
  KLRInstance3d* GetCameraInstance() const { return cameraInstance_.Get(); }
  void SetCameraInstance(KLRInstance3d* instance) { cameraInstance_ = instance; }

  /// Leaves the scene empty and started, and moves to its top level for good: the scopes that are open restore nothing.
  void ClearScene();
  /// How often that has happened. What was begun before a change belongs to the old contents and is dropped.
  uint32_t GetClearCount() const { return clearCount_; }

  // ---- Objects

  /// Marks a time element as made by this loader, which resets it at the end of the load. True for null.
  bool TagObject(IKLRComponent* object) const;
  bool IsTagged(IKLRComponent& object) const;

  /// The repository's T of that name, and the T at that object path. Null if there is none, and for an empty text.
  template <class T>
  T* FindByName(std::string_view name) const {
    return name.empty() ? nullptr : repository_->FindByName<T>(name);
  }
  template <class T>
  ComPtr<T> FindObject(std::string_view path) const {
    return path.empty() ? nullptr : Query<T>(ResolveObjectPath(&GetScene(), path));
  }

  /// The faces of the scene's primitives, which bound those that a document may add: counted when first asked for,
  /// and from then on kept up to date by the readers that add some. Meshes from files do not count.
  double& CountPrimitiveFaces();
  /// The empty material slots that the walk has left in front of the ones it filled.
  int64_t& CountSkippedMaterialSlots() { return skippedMaterialSlots_; }

  /// The repository's interactor of that name; may be null.
  ComPtr<IKLRInteractor> FindInteractor(std::string_view name) const;

 private:
  friend class InstanceScope;
  friend class TimeScope;

  void AddErrorLine(uint32_t line, std::string_view message);

  KLRLoadContext context_;
  ComPtr<KLRRepository> repository_;
  LoaderMemory& memory_;
  LoadEnvironment environment_;
  PendingStreams pendingStreams_;
  ComPtr<KLRInstance3d> cameraInstance_;
  int32_t attachedCount_ = 0;
  int32_t timeDepth_ = 0;
  uint32_t clearCount_ = 0;
  std::optional<double> primitiveFaces_;
  int64_t skippedMaterialSlots_ = 0;
  std::string errors_;
  LoadCheck* check_ = nullptr;
  /// The children of each time element that the walk has added to, gathered when it first does, since time elements
  /// do not know their parents and a search of the list for each would make a long one quadratic.
  std::unordered_map<const IKLRTimeBase*, std::unordered_set<const IKLRTimeBase*>> timeChildren_;
};

/// Makes an instance the parent of the elements that are read while the scope lasts.
class InstanceScope {
 public:
  InstanceScope(LoadState& load, KLRInstance3d& instance);
  InstanceScope(const InstanceScope&) = delete;
  InstanceScope& operator=(const InstanceScope&) = delete;
  ~InstanceScope();

 private:
  LoadState& load_;
  ComPtr<KLRInstance3d> outer_;
  int32_t outerCount_;
  uint32_t clearCount_;
};

/// Makes a time element the parent of the time elements that are read while the scope lasts.
class TimeScope {
 public:
  TimeScope(LoadState& load, IKLRTimeBase& element);
  TimeScope(const TimeScope&) = delete;
  TimeScope& operator=(const TimeScope&) = delete;
  ~TimeScope();

 private:
  LoadState& load_;
  ComPtr<IKLRTimeBase> outer_;
  uint32_t clearCount_;
};

}  // namespace dioramix
