/*
 * Fetches one URL through the host and lets readers read the file that arrives. `OpenUrl` hands
 * the host a `Download`, which collects the file's path and the outcome through callbacks; the
 * source itself only looks at that object's state, and reads fail until it is `Arrived`.
 * `OpenRelative` starts another such source for a file beside or below this one, with the same
 * host services.
 */
#include "outside/streaming/data_source.h"

#include <algorithm>
#include <string>

#include "component/host_interfaces.h"
#include "foundation/file.h"
#include "foundation/url.h"
#include "media/reader_interfaces.h"
#include "platform/message_box.h"

namespace dioramix {
namespace {

using State = IStreamDataSource::State;

/// Whether `path` names something below a folder, however a resolver or a server goes on to read it.
bool StaysInFolder(std::string_view path) {
  // The bytes are compared as unsigned, or those of non-ASCII characters could be negative and
  // count as control characters.
  const bool hasControl = std::any_of(path.begin(), path.end(), [](unsigned char c) { return c < ' '; });
  // The added slashes let one search find `..` at the start, middle or end, while a name such as
  // `a..b` passes.
  return !path.empty() && !hasControl && !path.starts_with('/') && path.find_first_of(":\\%?#") == path.npos &&
         std::string("/").append(path).append("/").find("/../") == std::string::npos;
}

std::string PercentEncode(std::string_view path) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string encoded;
  for (const unsigned char c : path) {
    // A percent sign is kept as it is, which is unambiguous only because `StaysInFolder` has
    // refused paths that contain one. A space, 32, becomes `%20`.
    if (c > ' ' && c <= '~') {
      encoded += static_cast<char>(c);
    } else {
      encoded += {'%', kDigits[c / 16], kDigits[c % 16]};
    }
  }
  return encoded;
}

/// The host holds this until the fetch ends, which may be after the source has been closed.
class Download : public Implements<Download, IHostCallback, IHostCallbackText> {
 public:
  ResultCode SetFile(const FilePath& path) override {
    file_ = path;
    return kOk;
  }
  ResultCode Notify(int32_t status) override {
    state_ = status == kOk ? State::Arrived : State::Failed;
    return kOk;
  }

  State GetState() const { return state_; }
  const FilePath& GetFile() const { return file_; }

 private:
  State state_ = State::Pending;
  FilePath file_;
};

class StreamDataSource : public Implements<StreamDataSource, IStreamDataSource, IKLRServiceClient> {
 public:
  ResultCode SetServices(IHostServices* services) override {
    services_ = services;
    return kOk;
  }

  ResultCode OpenUrl(std::string_view url) override {
    url_ = url;
    // Each opening gets its own `Download`, so a late callback from an earlier fetch cannot change
    // the state of this one.
    download_ = MakeObject<Download>();
    const ResultCode result = services_ ? services_->RequestUrl(url_, download_.Get()) : kNotFound;
    // Without a download the state is `Failed`, but the URL remains for `ReportDamage`.
    if (Failed(result)) Close();
    return result;
  }

  ResultCode Close() override {
    download_.Reset();
    return kOk;
  }

  State GetState() override { return download_ ? download_->GetState() : State::Failed; }

  ResultCode ReadAll(std::string& contents) override {
    return GetState() == State::Arrived ? ReadWholeFile(download_->GetFile(), contents) : kCannotOpenFile;
  }

  ResultCode ReadStart(size_t count, std::string& start) override {
    start.clear();
    if (GetState() != State::Arrived) return kCannotOpenFile;
    File file(download_->GetFile());
    if (Failed(file.Open(File::Mode::Read))) return kCannotOpenFile;
    start.resize(count);
    const ResultCode result = file.Read(start, count);
    start.resize(Succeeded(result) ? count : 0);
    return result;
  }

  ComPtr<IStreamDataSource> OpenRelative(std::string_view path) override {
    if (!StaysInFolder(path)) return nullptr;

    // The URL of a local file holds its path as it is.
    const bool remote = IsNetworkUrl(url_);
    // The query goes first, as a slash inside it would be mistaken for the end of the folder. From
    // `a/b.x?q=1/2`, the path `c d.png` leads to `a/c%20d.png`.
    std::string url = remote ? url_.substr(0, url_.find_first_of("?#")) : url_;
    url.resize(url.size() - FindFileName(url).size());
    url += remote ? PercentEncode(path) : std::string(path);

    const auto source = MakeObject<StreamDataSource>();
    source->SetServices(services_.Get());
    // A request that fails at once still yields a source, whose state is `Failed`; null means only
    // that the path was refused.
    source->OpenUrl(url);
    return source;
  }

  void ReportDamage(std::string_view reason) override {
    ShowMessageBox(IsNetworkUrl(url_) || !download_ ? url_ : download_->GetFile().Str(), reason);
  }

 private:
  ComPtr<IHostServices> services_;
  std::string url_;
  ComPtr<Download> download_;
};

}  // namespace

ResultCode CreateStreamDataSource(void** out) { return CreateObject<StreamDataSource>(out); }

}  // namespace dioramix
