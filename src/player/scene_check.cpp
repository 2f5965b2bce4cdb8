#include "player/scene_check.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "foundation/file_path.h"
#include "host/exports.h"
#include "host/information_box.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "player/scene_library.h"

namespace dioramix {
namespace {

struct Finding {
  std::string file;
  uint32_t line = 0;
  uint32_t column = 0;
  std::string text;

  bool operator==(const Finding&) const = default;
};

/// The host's side of a check: what the loads find, and what they leave to be reviewed once they have settled.
class FindingList : public Implements<FindingList, ILoadFindings> {
 public:
  void AddFinding(std::string_view file, uint32_t line, uint32_t column, std::string_view text) override {
    findings_.push_back({std::string(file), line, column, std::string(text)});
  }
  void AddReview(ILoadReview& review) override { reviews_.emplace_back(&review); }

  /// Each review in turn, which may add findings, then lets them go.
  void Review() {
    for (const ComPtr<ILoadReview>& review : std::exchange(reviews_, {})) review->Review(*this);
  }

  std::vector<Finding> Take() { return std::exchange(findings_, {}); }

 private:
  std::vector<Finding> findings_;
  std::vector<ComPtr<ILoadReview>> reviews_;
};

/// The local file that a URL names, or else the URL.
std::string PathOf(std::string_view url) {
  FilePath file;
  return file.SetFromUrl(url) ? file.Str() : std::string(url);
}

/// A file as the user would write it: the name that was given for the one checked, others from the working folder
/// where they lie within it.
std::string DisplayName(const std::string& file, const std::string& checked, const std::string& given) {
  if (file == checked) return given;
  std::error_code error;
  const std::filesystem::path relative = std::filesystem::proximate(file, error);
  return error || relative.native().starts_with("..") ? file : relative.native();
}

/// The file checked first, then the others in the order in which they first come, each by place. A finding told
/// twice, by a file that is loaded twice, is one.
void Arrange(std::vector<Finding>& findings, const std::string& checked) {
  std::vector<std::string> order = {checked};
  for (const Finding& finding : findings) {
    if (std::find(order.begin(), order.end(), finding.file) == order.end()) order.push_back(finding.file);
  }
  const auto rank = [&](const Finding& finding) {
    return std::make_tuple(std::find(order.begin(), order.end(), finding.file) - order.begin(), finding.line,
                           finding.column);
  };
  std::stable_sort(findings.begin(), findings.end(),
                   [&](const Finding& a, const Finding& b) { return rank(a) < rank(b); });
  std::vector<Finding> unique;
  for (Finding& finding : findings) {
    if (std::find(unique.begin(), unique.end(), finding) == unique.end()) unique.push_back(std::move(finding));
  }
  findings = std::move(unique);
}

/// One file, loaded by a player of its own, with what its loads make at start.
class FileCheck {
 public:
  explicit FileCheck(std::string given) : given_(std::move(given)), url_(UrlOf(given_)), checked_(PathOf(url_)) {
    SetMessageBoxHandler([this](auto caption, auto text) { OnMessageBox(caption, text); });
  }
  ~FileCheck() { SetMessageBoxHandler({}); }

  /// Loads and settles the file, then has the names that its loads used looked up.
  void Load(const SceneLibrary& library, PlayerSettings settings) {
    settings.page.documentUrl = settings.page.sourceUrl = url_;
    settings.page.findings = findings_;
    settings.page.onMessage = [this](auto name, auto text) { OnMessage(name, text); };
    Player player(library.GetClasses(), std::move(settings));
    player.Settle();
    findings_->Review();
  }
  FileCheck(const FileCheck&) = delete;
  FileCheck& operator=(const FileCheck&) = delete;

  /// Answers how many it printed.
  size_t Print(Transcript& transcript) {
    std::vector<Finding> findings = findings_->Take();
    findings.insert(findings.end(), others_.begin(), others_.end());
    const bool toldOfFile =
        std::any_of(findings.begin(), findings.end(), [&](const Finding& f) { return f.file == checked_; });
    if (loadFailed_ && !toldOfFile) {
      const bool exists = std::filesystem::exists(checked_);
      findings.push_back(
          {checked_, 0, 0,
           exists ? "cannot be loaded; nothing is shown" : "no such file, or it cannot be read; nothing is shown"});
    }
    Arrange(findings, checked_);
    for (const Finding& finding : findings) {
      transcript.Line(DisplayName(finding.file, checked_, given_) + ':' + std::to_string(std::max(finding.line, 1u)) +
                      ':' + std::to_string(std::max(finding.column, 1u)) + ": " + finding.text);
    }
    return findings.size();
  }

 private:
  /// The loads tell of their error lines themselves, and in place; a description that could not be had at all is a
  /// finding of its own, unless a finding tells why.
  void OnMessage(std::string_view name, std::string_view text) {
    loadFailed_ |= name == kLoadErrorsName && text == std::to_string(kLoadFailedCode);
  }

  /// The parser's box tells of what is a finding already, and so does one of a local file that is not there: the
  /// loads name that at the line that names it. One of a local file that is there and cannot be read or played is a
  /// finding of that file. Others belong to the file checked.
  void OnMessageBox(std::string_view caption, std::string_view text) {
    if (caption == "XML Error" || caption == kInformationBoxCaption) return;
    const size_t separator = caption.rfind(": ");
    const std::string subject(separator == caption.npos ? caption : caption.substr(separator + 2));
    if (!subject.starts_with('/')) {
      others_.push_back({checked_, 0, 0, std::string(caption) + ": " + std::string(text)});
    } else if (std::filesystem::exists(subject)) {
      others_.push_back({subject, 0, 0, std::string(text)});
    }
  }

  std::string given_;
  std::string url_;
  std::string checked_;
  ComPtr<FindingList> findings_ = MakeObject<FindingList>();
  std::vector<Finding> others_;
  bool loadFailed_ = false;
};

}  // namespace

ExitStatus CheckScenes(const Options& options, Transcript& transcript) {
  UseVirtualClock();
  size_t count = 0;
  {
    const SceneLibrary library;
    for (const std::string& file : options.check) {
      FileCheck check(file);
      check.Load(library, options.player);
      count += check.Print(transcript);
    }
  }
  ExitStatus status = count > 0 ? ExitStatus::Failure : ExitStatus::Success;
  if (!KLRCanUnloadNow()) {
    transcript.Problem("internal error", "objects of the library outlived the scene");
    status = ExitStatus::Failure;
  }
  if (!transcript.IsIntact()) {
    transcript.Problem("standard output", "cannot write");
    status = ExitStatus::Failure;
  }
  return status;
}

}  // namespace dioramix
