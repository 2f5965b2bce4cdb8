#pragma once

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/file_path.h"
#include "player/http_client.h"

namespace dioramix {

/// Whether the name of a file ends as that of a scene description does.
bool HasSceneExtension(std::string_view path);

/// How a fetch ended.
struct Fetched {
  std::string url;
  std::string baseUrl;  ///< Where it was found, after any redirects, in a form that relative URLs resolve against.
  FilePath file;        ///< Has the URL's extension, and lasts as long as the fetcher.
  std::string error;    ///< Empty for success.

  /// The path of a local file, else the URL: what to call it in a message.
  std::string DisplayName() const;
};

/// Turns absolute URLs into local files. Results come only from Deliver, never from inside a request.
class Fetcher {
 public:
  using Callback = std::function<void(const Fetched&)>;

  explicit Fetcher(std::string userAgent) : http_(std::move(userAgent)) {}
  ~Fetcher();

  /// A local file that is not there under its exact name is looked for as a browser would have found it: ignoring case,
  /// with "%20" and the like decoded, and without a query.
  void Fetch(std::string url, Callback callback);

  /// Has `callback` hear, like any other, that the URL cannot be had.
  void Refuse(std::string url, std::string reason, Callback callback);

  /// Ends the fetches of that URL, or into that file. They never call back.
  void Cancel(std::string_view urlOrFile);
  void CancelAll();

  /// Calls back for the fetches that have ended, oldest first. With `wait` it first lets all end, which makes the
  /// order independent of the network. Answers how many there were.
  int32_t Deliver(bool wait);

  bool IsBusy() const { return !jobs_.empty(); }
  /// What to call the fetches that have not called back yet, oldest first.
  std::vector<std::string> GetWaitingUrls() const;

 private:
  struct Job {
    Fetched result;
    Callback callback;
    std::unique_ptr<HttpTransfer> transfer;
    bool due = false;

    bool IsRunning() const { return transfer && !transfer->GetOutcome(); }
  };

  FilePath MakeDownloadPath(std::string_view url);

  HttpClient http_;
  std::list<Job> jobs_;
  std::string downloadFolder_;
  int32_t downloadCount_ = 0;
};

}  // namespace dioramix
