#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "component/component_object.h"
#include "component/host_interfaces.h"
#include "outside/rasterizer/rasterizer.h"
#include "player/class_catalog.h"
#include "player/expected_scenes.h"
#include "player/fetcher.h"
#include "player/movie_loader.h"
#include "player/page_site.h"

namespace dioramix {

/// The host of one scene component: it makes objects, keeps services and messages, and fetches files.
///
/// A scene that came over the network may not name local files. Requests do not say which scene made them, so from the
/// moment one arrives only the page itself, through Download, can name any, until the component throws the whole scene
/// away, with RevokeAll.
class SceneHost : public Implements<SceneHost, IComponentMgr, IHostServices, IMessageHandler, IServiceRegistry,
                                    INamedServices, IQueryService, IDownloader, IComponentList> {
 public:
  /// Of the host and of all that it has installed: 3.0.8.0.
  static constexpr uint32_t kVersion = 0x03000800;

  SceneHost(ComPtr<ClassCatalog> classes, PageSettings page);

  ClassCatalog& GetClasses() const { return *classes_; }
  PageSite& GetPage() const { return *site_; }

  /// Runs the callbacks of the requests that have ended; see Fetcher::Deliver.
  void DeliverCallbacks(bool wait);
  bool HasOutstandingRequests() const { return fetcher_.IsBusy() || !moduleCallbacks_.empty(); }

  /// The scene descriptions that the component has queued and that have not arrived yet. The player notes each that
  /// it queues; the host notes when each is asked for and arrives.
  ExpectedScenes& GetExpectedScenes() { return expectedScenes_; }
  const ExpectedScenes& GetExpectedScenes() const { return expectedScenes_; }
  /// The files asked for that have not arrived or been refused yet: those on their way, then the scene descriptions
  /// that the component has yet to ask for.
  std::vector<std::string> GetWaitingFiles() const;

  /// Goes up whenever the host makes an object, takes a request or answers one: a sign that the scene is not at rest.
  uint64_t GetActivityCount() const { return activity_; }

  /// The scene description that arrived last, or failed to, for messages; empty before the first.
  const std::string& GetLatestSceneName() const { return latestSceneName_; }
  /// Whether that is the page's source, the scene that the page shows.
  bool IsLatestSceneTheSource() const { return latestIsSource_; }

  /// Whether the page has been told why the description that it named last cannot load, and need not hear that it
  /// failed; the answer is for one failure.
  bool TakeFailureTold() { return std::exchange(failureTold_, false); }

  bool AllowsLocalFiles() const { return !hasRemoteScene_; }

  /// Given to every rasterizer made from now on that answers IDrawingThreads; see there.
  void SetDrawingThreads(uint32_t count, bool everyDraw) {
    drawingThreads_ = count;
    everyDrawInBands_ = everyDraw;
  }
  /// Of the rasterizer made last that answers IDrawingThreads, the bands that filled rows since the last call; see
  /// there. 0 before one is made.
  uint32_t TakeBandsThatFilled() const { return drawing_ ? drawing_->TakeBandsThatFilled() : 0; }

  /// Drops the services and the listeners, which hold the scene and so the host.
  void Close();

  // IComponentMgr
  IHostSite* GetSite() override { return site_.Get(); }
  IComponentRequestSink* GetRequestSink() override { return nullptr; }
  uint32_t GetVersion() override { return kVersion; }
  String GetDocumentLocation() override { return site_->GetSettings().documentUrl; }
  String GetBaseLocation() override { return GetDocumentLocation(); }
  String GetSourceUrl() override { return site_->GetSettings().sourceUrl; }
  ResultCode CreateComponentByName(std::string_view name, uint32_t minimumVersion, ComPtr<IUnknown>& out) override;

  // Code is never fetched.
  ResultCode RequestComponent(std::string_view, IComponentRequestSink*) override { return kNotFound; }
  ResultCode RequestClass(std::string_view, IHostCallback*) override { return kNotFound; }
  ResultCode RequestClassById(const Guid&, IHostCallback*) override { return kNotFound; }

  // IHostServices
  ResultCode CreateInstanceByPath(std::string_view classPath, const Guid& iid, void** out) override;
  ResultCode CreateInstanceById(const Guid& classId, const Guid& iid, void** out) override;
  ResultCode RequestModule(std::string_view name, IHostCallback* callback) override;
  ResultCode GetModule(std::string_view name, ComPtr<IHostModule>& module) override;
  ResultCode RequestUrl(std::string_view url, IHostCallback* listener) override;
  void Tick() override;

  bool HandleMessage(Word context, MessageKind kind, Word id, Word data) override;

  ResultCode RegisterService(std::string_view name, const Guid& serviceId, IUnknown* object) override;
  ResultCode RevokeService(std::string_view name) override;
  ResultCode RevokeAll() override;
  ResultCode FindService(std::string_view name, const Guid& iid, void** out) override;
  ResultCode QueryService(const Guid& serviceId, const Guid& iid, void** out) override;

  ResultCode Download(std::string_view url, IDownloadCallback* callback) override;

  // IComponentList
  int32_t GetCount() override { return static_cast<int32_t>(installed_.size()); }
  const InstalledComponent* GetRecord(int32_t index) override;

 private:
  struct Service {
    std::string name;
    Guid id;
    ComPtr<IUnknown> object;
  };

  ResultCode Instantiate(CreatorFunction creator, const Guid& iid, void** out);
  std::string Resolve(std::string_view url) const;
  void DeliverScene(Fetched fetched, IDownloadCallback& callback);
  void Fetch(std::string url, Fetcher::Callback callback);
  /// A file that cannot be had is reported in a message box, as a problem of the scene that named it, if any.
  void NoteArrival(const Fetched& fetched, const std::string& namedBy);
  bool HandleTextMessage(MessageKind kind, std::string_view name, Word data);
  /// Tells, in a message box, of a scene description that will load nothing, and answers whether the loader is to read
  /// it all the same.
  bool TellWhatCannotLoad(const Fetched& fetched) const;

  ComPtr<ClassCatalog> classes_;
  ComPtr<PageSite> site_;
  Fetcher fetcher_;
  MovieLoader movies_;
  std::vector<InstalledComponent> installed_;
  std::vector<Service> services_;
  std::vector<ComPtr<IHostCallback>> moduleCallbacks_;
  std::map<std::string, std::vector<std::string>, std::less<>> postedTexts_;
  ExpectedScenes expectedScenes_;
  bool failureTold_ = false;
  std::string latestSceneName_;
  /// The scene description that arrived whole last. Requests do not say which scene made them, so the next ones are
  /// taken to come from this one.
  std::string arrivedSceneName_;
  bool latestIsSource_ = false;
  bool hasRemoteScene_ = false;
  uint64_t activity_ = 0;
  std::optional<uint32_t> drawingThreads_;
  bool everyDrawInBands_ = false;
  ComPtr<IDrawingThreads> drawing_;  ///< Until Close.
};

}  // namespace dioramix
