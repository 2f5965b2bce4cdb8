/*
 * Makes objects for a scene component, keeps its services and posted texts, and gets files for it,
 * holding a scene from the network back from local ones. Download and RequestUrl resolve an
 * address, pass it to the fetcher and return; DeliverCallbacks later runs the answers, through
 * DeliverScene or the lambda in RequestUrl. NoteArrival then records which scene arrived and
 * whether one came over the network. That flag decides in RequestUrl and GetModule what is
 * allowed, until RevokeAll clears it.
 */
#include "player/scene_host.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <utility>

#include "foundation/url.h"
#include "media/movie_entry_points.h"
#include "outside/rasterizer/rasterizer.h"
#include "platform/message_box.h"
#include "player/scene_element_probe.h"

namespace dioramix {
namespace {

ResultCode QueryIfFound(IUnknown* object, const Guid& iid, void** out) {
  if (!out) return kNullOutput;
  *out = nullptr;
  return object ? object->QueryInterface(iid, out) : kNotFound;
}

std::string ReadOpening(const FilePath& file) {
  std::array<char, 256> bytes;
  std::ifstream stream(file.Str(), std::ios::binary);
  return std::string(bytes.data(), stream.read(bytes.data(), bytes.size()).gcount());
}

/// Whether the file could be read as a scene, whatever its name says: XML in any encoding, or gzip.
bool MayBeSceneDescription(const FilePath& file) {
  using namespace std::string_view_literals;
  // The zero byte needs the sv suffix: from a plain literal the view would stop before it and be
  // empty, and every file starts with an empty view.
  constexpr std::string_view kOpenings[] = {"<",    " ",        "\t",       "\r",       "\n",
                                            "\0"sv, "\xEF\xBB", "\xFE\xFF", "\xFF\xFE", "\x1F\x8B"};
  const std::string start = ReadOpening(file);
  return std::any_of(std::begin(kOpenings), std::end(kOpenings),
                     [&](auto opening) { return start.starts_with(opening); });
}

/// The loader passes over any other file without a word.
bool ClaimsToBeAScene(const FilePath& file) {
  // A text that merely begins with a space passes MayBeSceneDescription. Here the name must say
  // so, or an XML declaration must stand within the first 256 bytes.
  return HasSceneExtension(file.Str()) || ReadOpening(file).find("<?xml") != std::string::npos;
}

}  // namespace

// Members are made in the order of the class, site_ before fetcher_, which takes its user agent
// from the site's settings.
SceneHost::SceneHost(ComPtr<ClassCatalog> classes, PageSettings page)
    : classes_(std::move(classes)),
      site_(MakeObject<PageSite>(std::move(page))),
      fetcher_(site_->GetSettings().userAgent) {
  for (const ClassCatalog::Entry& entry : classes_->GetEntries()) {
    if (entry.name.find('/') == std::string::npos) installed_.push_back({entry.name, kVersion});
  }
}

void SceneHost::Close() {
  RevokeAll();
  fetcher_.CancelAll();
  std::exchange(moduleCallbacks_, {});
  drawing_.Reset();
}

// ---- Making objects

ResultCode SceneHost::Instantiate(CreatorFunction creator, const Guid& iid, void** out) {
  ++activity_;
  ComPtr<IUnknown> object = RunCreator(creator);
  // A client that refuses the services is dropped, and the caller gets kNotFound, as when nothing
  // was made.
  if (const auto client = Query<IKLRServiceClient>(object); client && Failed(client->SetServices(this))) object.Reset();
  if (const auto threads = Query<IDrawingThreads>(object)) {
    drawing_ = threads;
    if (drawingThreads_ && everyDrawInBands_) {
      threads->SetDrawingThreadsForEveryDraw(*drawingThreads_);
    } else if (drawingThreads_) {
      threads->SetDrawingThreads(*drawingThreads_);
    }
  }
  return QueryIfFound(object.Get(), iid, out);
}

ResultCode SceneHost::CreateInstanceByPath(std::string_view classPath, const Guid& iid, void** out) {
  if (classPath == IKLRCursors::kClassPath) return CreateInstanceById(IKLRCursors::kId, iid, out);
  return Instantiate(classes_->FindByName(classPath), iid, out);
}

ResultCode SceneHost::CreateInstanceById(const Guid& classId, const Guid& iid, void** out) {
  if (classId == IKLRCursors::kId) return site_->GetCursors().QueryInterface(iid, out);
  return Instantiate(classes_->FindById(classId), iid, out);
}

ResultCode SceneHost::CreateComponentByName(std::string_view name, uint32_t minimumVersion, ComPtr<IUnknown>& out) {
  // Versions compare as whole numbers: a request for 0x03000801 is refused, one for 0x03000000 is
  // not.
  out = minimumVersion <= kVersion ? Create<IUnknown>(name) : nullptr;
  return out ? kOk : kNotFound;
}

const InstalledComponent* SceneHost::GetRecord(int32_t index) {
  return index >= 0 && index < GetCount() ? &installed_[index] : nullptr;
}

ResultCode SceneHost::GetModule(std::string_view name, ComPtr<IHostModule>& module) {
  // A module opens its files itself.
  const bool allowed = AllowsLocalFiles() && !site_->GetSettings().allowsUrl;
  // Load is reached only for an allowed request under the right name, so a refusal loads nothing.
  // A page with a URL filter gets no module either, because what a module opens does not pass
  // through Fetch, where the filter is asked.
  module = allowed && name == kMovieModuleName ? movies_.Load() : nullptr;
  return module ? kOk : kNotFound;
}

ResultCode SceneHost::RequestModule(std::string_view name, IHostCallback* callback) {
  ComPtr<IHostModule> module;
  const ResultCode result = GetModule(name, module);
  if (!AllowsLocalFiles()) ShowMessageBox(latestSceneName_, "a scene from the network cannot play movies");
  // The listener is not called from within its own request but waits for DeliverCallbacks, which
  // tells it kOk, so only a success may be queued. After a failure the returned result is the
  // answer.
  if (Succeeded(result) && callback) moduleCallbacks_.emplace_back(callback);
  return result;
}

void SceneHost::Tick() { movies_.Advance(); }

// ---- Fetching

std::string SceneHost::Resolve(std::string_view url) const {
  const String text = url;
  if (!IsRelativePath(text)) return text.Str();

  // The prefix keeps a name of one or two letters from being taken for a suffix of the document's own.
  const bool rooted = url.starts_with('/') || url.starts_with('\\');
  String resolved;
  // "a" becomes "./a", while "abc" and "/a" stay as they are. An address that cannot be resolved
  // comes back as written.
  const String relative = rooted || url.size() > 2 ? text : String("./" + text.Str());
  return Succeeded(ResolveRelativeUrl(site_->GetSettings().documentUrl, relative, resolved)) ? resolved.Str()
                                                                                             : text.Str();
}

void SceneHost::Fetch(std::string url, Fetcher::Callback callback) {
  const auto& allowsUrl = site_->GetSettings().allowsUrl;
  if (!allowsUrl || allowsUrl(url)) return fetcher_.Fetch(std::move(url), std::move(callback));
  fetcher_.Refuse(std::move(url), "the page does not allow it", std::move(callback));
}

void SceneHost::NoteArrival(const Fetched& fetched, const std::string& namedBy) {
  const std::string name = fetched.DisplayName();
  if (!fetched.error.empty()) {
    ShowMessageBox(namedBy.empty() || namedBy == name ? name : namedBy + ": " + name, fetched.error);
  } else if (MayBeSceneDescription(fetched.file) || ClaimsToBeAScene(fetched.file)) {
    latestSceneName_ = arrivedSceneName_ = name;
    latestIsSource_ = false;
    hasRemoteScene_ |= IsNetworkUrl(fetched.url);
    // GetModule refuses from now on, but a module handed out earlier may still be in use, so the
    // loader is told too.
    if (hasRemoteScene_) movies_.RefuseFiles();
  }
}

ResultCode SceneHost::RequestUrl(std::string_view url, IHostCallback* listener) {
  if (url.empty()) return kBadArgument;
  ++activity_;

  // The scene's name is copied when the request is made: before the answer comes, another scene
  // may arrive and change arrivedSceneName_.
  auto notify = [this, listener = ComPtr(listener), namedBy = arrivedSceneName_](const Fetched& fetched) {
    if (!listener) return;
    // Must come before Notify: the listener may read the file and request more at once, and a
    // scene from the network must have lost its access to local files by then.
    NoteArrival(fetched, namedBy);
    // Only a description is read as one, which is all that a scene's own loads can tell apart.
    const bool arrived = fetched.error.empty() && (!ClaimsToBeAScene(fetched.file) || TellWhatCannotLoad(fetched));
    const ComPtr<IHostCallbackText> receiver = Query<IHostCallbackText>(listener);
    if (receiver && arrived) receiver->SetFile(fetched.file);
    listener->Notify(arrived ? kOk : kFailed);
  };
  std::string absolute = Resolve(url);
  if (AllowsLocalFiles() || IsNetworkUrl(absolute)) {
    Fetch(std::move(absolute), std::move(notify));
  } else {
    fetcher_.Refuse(std::move(absolute), "a scene from the network cannot use local files", std::move(notify));
  }
  return kOk;
}

ResultCode SceneHost::Download(std::string_view url, IDownloadCallback* callback) {
  if (url.empty() || !callback) return kBadArgument;
  ++activity_;
  expectedScenes_.NoteAsked();

  Fetch(Resolve(url),
        [this, callback = ComPtr(callback)](const Fetched& fetched) { DeliverScene(fetched, *callback); });
  return kDownloadPending;
}

void SceneHost::DeliverScene(Fetched fetched, IDownloadCallback& callback) {
  expectedScenes_.NoteArrived();
  if (fetched.url == site_->GetSettings().sourceUrl && fetched.error.empty()) {
    // Relative addresses resolve against this from now on, so it is set before the component hears
    // of the file. Only the page's source moves it.
    site_->SetDocumentUrl(fetched.baseUrl);
    if (!ClaimsToBeAScene(fetched.file)) fetched.error = "not a scene description (.klx, .xml or .klz)";
  }
  // Set here for a failed download too, since NoteArrival records the name only of a scene that
  // arrived.
  latestSceneName_ = fetched.DisplayName();
  NoteArrival(fetched, {});  // The page named it.
  // Must follow NoteArrival, which resets it to false for a scene that arrived.
  latestIsSource_ = fetched.url == site_->GetSettings().sourceUrl;
  if (!fetched.error.empty()) return callback.OnDownload({.kind = DownloadNotice::Kind::Ended, .result = kFailed});
  if (!TellWhatCannotLoad(fetched)) {
    failureTold_ = true;
    return callback.OnDownload({.kind = DownloadNotice::Kind::Ended, .result = kFailed});
  }
  callback.OnDownload({.kind = DownloadNotice::Kind::File, .path = fetched.file, .url = fetched.baseUrl});
  callback.OnDownload({.kind = DownloadNotice::Kind::Complete});
}

std::vector<std::string> SceneHost::GetWaitingFiles() const {
  std::vector<std::string> files = fetcher_.GetWaitingUrls();
  const std::vector<std::string> notAskedFor = expectedScenes_.GetNotAskedFor();
  files.insert(files.end(), notAskedFor.begin(), notAskedFor.end());
  return files;
}

bool SceneHost::TellWhatCannotLoad(const Fetched& fetched) const {
  const std::string name = fetched.DisplayName();
  switch (ProbeSceneFile(fetched.file)) {
    case SceneFileContent::MayHoldScene: return true;
    case SceneFileContent::NoSceneElement:
      // The loader passes over such a file without a word, as hosts expect; the page is told.
      ShowMessageBox(name, "no KLRScene element: nothing was loaded");
      return true;
    case SceneFileContent::NotGzip:
      ShowMessageBox(name, "not a gzip file, as one named .klz must be: nothing was loaded");
      return false;
    case SceneFileContent::Compressed:
      ShowMessageBox(name,
                     "compressed with gzip, which is unpacked only under a name that ends in .klz: nothing was "
                     "loaded");
      return false;
  }
  return true;
}

void SceneHost::DeliverCallbacks(bool wait) {
  activity_ += moduleCallbacks_.size();
  // The list is emptied before the first call, so a listener that requests another module appends
  // to a fresh list, served by the next DeliverCallbacks, and does not disturb this loop.
  for (const ComPtr<IHostCallback>& callback : std::exchange(moduleCallbacks_, {})) callback->Notify(kOk);
  const int32_t delivered = fetcher_.Deliver(wait);
  activity_ += delivered;
}

// ---- Messages

bool SceneHost::HandleMessage(Word /*context*/, MessageKind kind, Word id, Word data) {
  // Here the id is a number, so this is answered before the id is read as a pointer to text.
  if (kind == MessageKind::SetInteger) return id.Number() == "blku"_cc;
  const char* text = id.Pointer<const char>();
  if (!text) return false;
  if (kind != MessageKind::AbortDownload) return HandleTextMessage(kind, text, data);

  // RequestUrl and Download hand on the address that Resolve gave, while the message holds it as
  // its sender wrote it, so both forms are cancelled.
  fetcher_.Cancel(text);
  fetcher_.Cancel(Resolve(text));
  return true;
}

bool SceneHost::HandleTextMessage(MessageKind kind, std::string_view name, Word data) {
  if (kind == MessageKind::PostText) {
    const std::string_view text = SafeView(data.Pointer<const char>());
    postedTexts_[std::string(name)].emplace_back(text);
    site_->Report(name, text);
    return true;
  }

  const auto posted = postedTexts_.find(name);
  if (posted == postedTexts_.end()) return kind == MessageKind::ClearTexts;
  // Never empty: an entry is made together with its first text and erased whole, so front, back
  // and begin() + 1 below are valid.
  const std::vector<std::string>& texts = posted->second;
  String* out = data.Pointer<String>();
  switch (kind) {
    case MessageKind::GetLastText: return out && out->Assign(texts.back());
    case MessageKind::GetAllTexts:
      if (!out || !out->Assign(texts.front())) return false;
      std::for_each(texts.begin() + 1, texts.end(), [out](const std::string& text) { out->Append('\n' + text); });
      return true;
    case MessageKind::ClearTexts: postedTexts_.erase(posted); return true;
    default: return false;
  }
}

// ---- Services

ResultCode SceneHost::RegisterService(std::string_view name, const Guid& serviceId, IUnknown* object) {
  if (!object) return kBadArgument;
  // Complete before the old entry goes: name may be a view of that entry's own text, and it may
  // hold the last other reference to the same object.
  Service service{std::string(name), serviceId, object};
  RevokeService(name);
  services_.push_back(std::move(service));
  return kOk;
}

ResultCode SceneHost::RevokeService(std::string_view name) {
  const auto found =
      std::find_if(services_.begin(), services_.end(), [name](const Service& s) { return s.name == name; });
  if (found == services_.end()) return kNotFound;
  // Moved out first, so that the object is released on return, when the list is whole again; its
  // destruction may call the host.
  const Service revoked = std::move(*found);
  services_.erase(found);
  return kOk;
}

ResultCode SceneHost::RevokeAll() {
  // The list is already empty when the old services are released, so one whose destruction calls
  // the host finds no half-destroyed entries.
  std::exchange(services_, {});
  expectedScenes_.Clear();
  hasRemoteScene_ = false;
  return kOk;
}

ResultCode SceneHost::FindService(std::string_view name, const Guid& iid, void** out) {
  const auto found =
      std::find_if(services_.begin(), services_.end(), [name](const Service& s) { return s.name == name; });
  return QueryIfFound(found == services_.end() ? nullptr : found->object.Get(), iid, out);
}

ResultCode SceneHost::QueryService(const Guid& serviceId, const Guid& iid, void** out) {
  // These ids are answered before the registered services, so one registered under such an id is
  // not found here. Among the others, the first in the list with the id wins.
  if (serviceId == IDownloader::kId || serviceId == IComponentList::kId) return QueryInterface(iid, out);
  if (serviceId == IKLRCursors::kId) return site_->GetCursors().QueryInterface(iid, out);
  if (serviceId == ILoadFindings::kId) return QueryIfFound(site_->GetSettings().findings.Get(), iid, out);
  const auto found =
      std::find_if(services_.begin(), services_.end(), [&](const Service& s) { return s.id == serviceId; });
  return QueryIfFound(found == services_.end() ? nullptr : found->object.Get(), iid, out);
}

}  // namespace dioramix
