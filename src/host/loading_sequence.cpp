/*
 * Feeds descriptions to the scene's loader, driven by repeated calls of Step, none of which waits
 * for a download. The first effective Step reads the page's parameters; that one and the later
 * ones work on the URL at currentIndex_, starting its download in one call and taking the outcome
 * in a later one. The downloader reports to a Download object, which only records what it is told,
 * and the sequence looks at its state at the next Step.
 */
#include "host/loading_sequence.h"

#include "component/class_registry.h"
#include "foundation/url.h"
#include "host/component_interfaces.h"
#include "host/inline_xml.h"
#include "host/plugin_errors.h"
#include "scene/loader_interface.h"
#include "scene/scene.h"

namespace dioramix {
namespace {

constexpr FourCC kInlineXmlParameter = "xmlt"_cc;
constexpr FourCC kUrlParameter = "lklx"_cc;
constexpr FourCC kAwaitingDownload = "blku"_cc;

/// Tracking reports only the first that it can, and a page may go on loading for days.
constexpr size_t kLoadedUrlsKept = 16;

}  // namespace

/// The state of one request. It knows nothing of the sequence, so a late notice can touch no other request.
class LoadingSequence::Download : public Implements<Download, IDownloadCallback> {
 public:
  enum class State { Waiting, Downloaded, Failed, Skipped };

  explicit Download(String url) : url_(std::move(url)) {}

  State GetState() const { return state_; }
  const FilePath& GetFile() const { return file_; }
  const String& GetUrl() const { return url_; }

  void OnDownload(const DownloadNotice& notice) override {
    // Once ended, the outcome is final, and later notices must not change the file or the state.
    if (ended_) return;
    switch (notice.kind) {
      case DownloadNotice::Kind::File:
        file_ = notice.path;
        // The URL given with the file replaces the requested one, and is what the loader is told
        // later.
        if (!notice.url.IsEmpty()) url_ = notice.url;
        break;
      case DownloadNotice::Kind::Complete: state_ = State::Downloaded; break;
      case DownloadNotice::Kind::Ended: End(notice.result); break;
    }
  }

  void End(ResultCode result) {
    ended_ = true;
    // A failure overrides even a download that was already complete, as long as the sequence has
    // not taken it yet. A successful end without completion becomes Skipped, which is neither
    // loaded nor reported.
    if (Failed(result)) state_ = State::Failed;
    if (state_ == State::Waiting) state_ = State::Skipped;
  }

 private:
  State state_ = State::Waiting;
  FilePath file_;
  String url_;
  bool ended_ = false;
};

LoadingSequence::LoadingSequence(const ServiceLink& link, HostedScene& scene) : link_(link), scene_(scene) {}
LoadingSequence::~LoadingSequence() = default;

bool LoadingSequence::AddUrl(const String& url) {
  if (url.IsEmpty()) return true;
  std::optional<String> resolved = ResolveUrl(url);
  if (resolved) urls_.push_back(std::move(*resolved));
  // Moving the string out leaves the optional engaged, so this still tells whether the URL was
  // resolved.
  return resolved.has_value();
}

std::optional<String> LoadingSequence::ResolveUrl(const String& url) const {
  if (!IsRelativePath(url)) return url;

  String base = link_.ReadPageText("basehref");
  if (base.IsEmpty() && link_.GetServices()) base = link_.GetServices()->GetDocumentLocation();
  // Without any base the relative URL is passed on as it is; only a failed resolution counts as an
  // error.
  if (base.IsEmpty()) return url;

  String resolved;
  return ResolveRelativeUrl(base, url, resolved) == kOk ? std::optional(resolved) : std::nullopt;
}

void LoadingSequence::AnnounceConnection() {
  link_.SendToHost(MessageKind::SetInteger, kAwaitingDownload, 1);
  announced_ = true;
}

void LoadingSequence::Cancel() {
  if (currentIndex_ >= urls_.size()) return;
  // Copied because the resize below removes the entry, while the host still needs the URL to know
  // what to abort.
  const String url = urls_[currentIndex_];
  // The sequence lets go of the download before the host hears of the abort, so a notice sent in
  // response reaches only this local object.
  const ComPtr<Download> download = std::move(download_);
  urls_.resize(currentIndex_);
  if (download && download->GetState() == Download::State::Waiting) {
    link_.SendToHost(MessageKind::AbortDownload, url.CStr());
  }
}

/// Has `read(loader, scene, errors)` add a description to the scene.
template <class Read>
void LoadingSequence::Load(IRasterDevice& device, Read read) {
  const ComPtr<KLRScene> scene = scene_.Get();
  const ComPtr<IKLRLoadKLX> loader = CreateLibraryObject<IKLRLoadKLX>(class_id::kLoadKLX);
  // Set before reading and kept even if reading fails: it records the attempt, not its success.
  scene_.SetLoaded(true);

  String errors;
  const bool loaded = loader && read(*loader, *scene, errors);
  if (!errors.IsEmpty()) SetPluginError(link_, kLoadErrorsName, errors);
  // A failure posts its code in addition to the loader's own text, so one load can leave two
  // entries.
  if (!loaded) ReportPluginErrorCode(link_, kLoadErrorsName, kLoadFailedCode);

  scene->SetBlendShadow(true);
  scene->BuildGroundShadow(&device);
}

bool LoadingSequence::Step(IRasterDevice& device) {
  if (!scene_.Get() || !link_.GetServices()) return false;
  // The exchange makes this happen once, even if the page has no parameters. Both results are
  // worked out before they are combined, so loading the text does not keep a download from
  // starting in the same step.
  const bool loadedText = !std::exchange(parametersRead_, true) && ReadPageParameters(device);
  // The scene is asked for again because loading the text may have led to its release.
  const bool loadedFile = scene_.Get() && currentIndex_ < urls_.size() && StepDownload(device);
  return loadedText || loadedFile;
}

bool LoadingSequence::ReadPageParameters(IRasterDevice& device) {
  const std::optional<std::string> document = WrapInlineXml(link_.ReadPageText(kInlineXmlParameter));
  if (document) {
    Load(device, [&](IKLRLoadKLX& loader, KLRScene& scene, String& errors) {
      return loader.LoadText(&scene, *document, &errors);
    });
  }
  // Unlike any other, this URL is left to the host to resolve.
  if (String url = link_.ReadPageText(kUrlParameter); !url.IsEmpty()) urls_.push_back(std::move(url));
  return document.has_value();
}

bool LoadingSequence::StepDownload(IRasterDevice& device) {
  if (!download_ || download_->GetState() == Download::State::Waiting) {
    // Even a download that ends during this call is dealt with at the next step. If there is no
    // downloader, download_ stays null and the next step tries again.
    if (!download_) StartDownload();
    if (std::exchange(announced_, false)) link_.SendToHost(MessageKind::SetInteger, kAwaitingDownload, 0);
    return false;
  }

  // The sequence moves on first, since a load may add to it or cancel it.
  const ComPtr<Download> download = std::move(download_);
  // The first 16 finished URLs stay in the list as the index passes them. After that the index
  // rests at 16 and the finished entry is erased instead, so that the 18th URL slides into the
  // place of the 17th and becomes the current one.
  if (currentIndex_ < kLoadedUrlsKept) {
    ++currentIndex_;
  } else {
    urls_.erase(urls_.begin() + kLoadedUrlsKept);
  }
  if (download->GetState() == Download::State::Failed) ReportPluginErrorCode(link_, kLoadErrorsName, kLoadFailedCode);
  if (download->GetState() != Download::State::Downloaded) return false;

  Load(device, [&](IKLRLoadKLX& loader, KLRScene& scene, String& errors) {
    return loader.Load(&scene, &download->GetFile(), download->GetUrl(), /*hostService=*/nullptr, &errors);
  });
  return true;
}

void LoadingSequence::StartDownload() {
  const ComPtr<IDownloader> downloader = GetService<IDownloader>(link_.GetServices());
  if (!downloader) return;

  // The second reference keeps the object alive through the call below, even if a callback cancels
  // the sequence and clears download_.
  const ComPtr<Download> download = download_ = MakeObject<Download>(urls_[currentIndex_]);
  const ResultCode result = downloader->Download(String(urls_[currentIndex_]), download.Get());
  // Any other result counts as the end, so that the next step reports a failure instead of waiting
  // on.
  if (result != kOk && result != kDownloadPending) download->End(kFailed);
}

}  // namespace dioramix
