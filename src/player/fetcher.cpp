#include "player/fetcher.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>

#include "foundation/string.h"
#include "foundation/text_scan.h"
#include "foundation/url.h"

namespace dioramix {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kPollMilliseconds = 50;

/// The entry of `folder` that has `name` in some case, the first in order if there are several.
fs::path FindIgnoringCase(const fs::path& folder, const fs::path& name) {
  std::error_code error;
  if (fs::exists(folder / name, error)) return folder / name;

  fs::path best;
  for (fs::directory_iterator entry(folder, error); !error && entry != fs::directory_iterator();
       entry.increment(error)) {
    const bool matches = EqualsIgnoreCase(entry->path().filename().native(), name.native());
    if (matches && (best.empty() || entry->path() < best)) best = entry->path();
  }
  return best.empty() ? folder / name : best;
}

std::optional<fs::path> FindFile(const fs::path& path) {
  std::error_code error;
  if (fs::exists(path, error)) return path;
  fs::path found;
  for (const fs::path& name : path) found = FindIgnoringCase(found, name);
  return fs::exists(found, error) ? std::optional(found) : std::nullopt;
}

std::string_view WithoutQuery(std::string_view url) { return url.substr(0, url.find_first_of("?#")); }

/// Answers why there is no such file, or an empty text.
std::string LocateFile(std::string_view url, FilePath& file) {
  if (!file.SetFromUrl(url)) return "not a file, http or https URL";

  // A folder's name may hold anything, since it may come from the file system and not from a scene.
  const std::string path = file.Str();
  const std::string_view name = FindFileName(path);
  const std::string plain = path.substr(0, path.size() - name.size()).append(WithoutQuery(name));
  for (const std::string& candidate : {path, plain, DecodePercents(plain)}) {
    const std::optional<fs::path> found = FindFile(candidate);
    if (!found || !file.Set(found->native())) continue;
    std::error_code error;
    return fs::is_regular_file(*found, error) ? "" : "not a regular file";
  }
  return "no such file";
}

/// The extension of a URL's path, if it is harmless as part of a file name.
std::string_view SafeExtension(std::string_view url) {
  constexpr size_t kMaxLength = 16;
  const std::string_view extension = FindExtension(WithoutQuery(url));
  const auto isPlain = [](char c) { return c == '.' || IsLetterOrDigit(c); };
  return extension.size() <= kMaxLength && std::all_of(extension.begin(), extension.end(), isPlain) ? extension : "";
}

/// The library takes a name without a '.' for a folder, and a '/' in a query for a separator. It does know "#" for a
/// file, so that stands in where it would find the wrong folder.
std::string AsBaseUrl(std::string_view url) {
  const std::string_view path = IsNetworkUrl(url) ? WithoutQuery(url) : url;
  const std::string_view folder = path.substr(0, path.rfind('/') + 1);
  return StripFileName(url) == folder ? std::string(url) : std::string(folder) + '#';
}

/// A redirect may be the first to tell that a file is a scene, which the loader knows by its name.
void AdoptSceneExtension(FilePath& file, std::string_view finalUrl) {
  const FilePath renamed(file.Str() + std::string(SafeExtension(finalUrl)));
  if (HasSceneExtension(file.Str()) || !HasSceneExtension(renamed.Str())) return;
  if (std::rename(file.GetText(), renamed.GetText()) == 0) file = renamed;
}

void RecordOutcome(const HttpTransfer& transfer, Fetched& result) {
  result.error = *transfer.GetOutcome();
  if (!result.error.empty()) return;
  result.baseUrl = AsBaseUrl(transfer.GetFinalUrl());
  AdoptSceneExtension(result.file, transfer.GetFinalUrl());
}

}  // namespace

bool HasSceneExtension(std::string_view path) {
  constexpr std::string_view kExtensions[] = {".klx", ".KLX", ".xml", ".XML", ".klz", ".KLZ"};
  return std::find(std::begin(kExtensions), std::end(kExtensions), FindExtension(path)) != std::end(kExtensions);
}

std::string Fetched::DisplayName() const { return IsNetworkUrl(url) || file.IsEmpty() ? url : file.Str(); }

Fetcher::~Fetcher() {
  CancelAll();
  std::error_code ignored;
  if (!downloadFolder_.empty()) fs::remove_all(downloadFolder_, ignored);
}

void Fetcher::Fetch(std::string url, Callback callback) {
  Job job{.result = {.url = std::move(url)}, .callback = std::move(callback)};
  if (IsNetworkUrl(job.result.url)) {
    job.result.file = MakeDownloadPath(job.result.url);
    job.transfer = http_.Start(job.result.url, job.result.file);
  } else {
    job.result.error = LocateFile(job.result.url, job.result.file);
    job.result.baseUrl = AsBaseUrl(job.result.file.ToUrl());
  }
  jobs_.push_back(std::move(job));
}

void Fetcher::Refuse(std::string url, std::string reason, Callback callback) {
  jobs_.push_back({.result = {.url = std::move(url), .error = std::move(reason)}, .callback = std::move(callback)});
}

void Fetcher::Cancel(std::string_view urlOrFile) {
  jobs_.remove_if([&](const Job& job) { return job.result.url == urlOrFile || job.result.file.Str() == urlOrFile; });
}

void Fetcher::CancelAll() {
  while (IsBusy()) std::exchange(jobs_, {});  // Letting go of a listener may make another request.
}

std::vector<std::string> Fetcher::GetWaitingUrls() const {
  std::vector<std::string> urls;
  for (const Job& job : jobs_) urls.push_back(job.result.DisplayName());
  return urls;
}

int32_t Fetcher::Deliver(bool wait) {
  if (!IsBusy()) return 0;
  http_.Poll(0);
  while (wait && std::any_of(jobs_.begin(), jobs_.end(), std::mem_fn(&Job::IsRunning))) http_.Poll(kPollMilliseconds);

  // A callback may start fetches, which wait for the next turn, and cancel others.
  for (Job& job : jobs_) job.due = !job.IsRunning();
  for (int32_t delivered = 0;; ++delivered) {
    const auto next = std::find_if(jobs_.begin(), jobs_.end(), std::mem_fn(&Job::due));
    if (next == jobs_.end()) return delivered;

    Job job = std::move(*next);
    jobs_.erase(next);
    if (job.transfer) RecordOutcome(*job.transfer, job.result);
    job.callback(job.result);
  }
}

FilePath Fetcher::MakeDownloadPath(std::string_view url) {
  if (downloadFolder_.empty()) {
    std::error_code error;
    std::string pattern = fs::temp_directory_path(error) / "dioramix-XXXXXX";
    if (error || !mkdtemp(pattern.data())) return {};
    downloadFolder_ = pattern;
  }
  return FilePath(downloadFolder_ + "/" + std::to_string(++downloadCount_).append(SafeExtension(url)));
}

}  // namespace dioramix
