#include <algorithm>
#include <csignal>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "foundation/product_version.h"
#include "host/exports.h"
#include "host/information_box.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "player/heap.h"
#include "player/module_loader.h"
#include "player/options.h"
#include "player/scene_check.h"
#include "player/scene_library.h"
#include "player/script_source.h"
#include "scene/scene_message.h"

DIORAMIX_PRODUCT_VERSION("3.0.8.0");

namespace dioramix {
namespace {

/// One run of the player, from loading the scene to writing the picture.
class Session {
 public:
  Session(const Options& options, const SceneLibrary& library, Transcript& transcript)
      : options_(options), transcript_(transcript), player_(library.GetClasses(), WithListener(options.player)) {
    SetMessageBoxHandler([this](auto caption, auto text) { OnMessageBox(caption, text); });
  }
  ~Session() { SetMessageBoxHandler({}); }

  /// Error lines count whenever they come: a file that the scene names may be asked for at any time.
  ExitStatus Run(ScriptSource* script) {
    ExitStatus status = Play(script);
    if (status != ExitStatus::Usage) status = std::max(status, TellWaitingFiles());
    return std::max(status, hadErrors_ ? ExitStatus::Failure : ExitStatus::Success);
  }

 private:
  ExitStatus Play(ScriptSource* script) {
    player_.Settle();
    if (loadFailed_ && !script) return ExitStatus::Failure;  // There is nothing to show.

    if (options_.seconds > 0) {
      player_.Play(options_.seconds);
      player_.Settle();
    }

    ScriptRunner runner(player_, transcript_);
    ExitStatus status = ExitStatus::Success;
    if (script) {
      status = RunScript(runner, *script);
      if (status == ExitStatus::Usage) return status;
      // What its last lines asked for may still be on its way, and an error of it counts.
      player_.Settle();
      if (options_.output.empty()) return status;
    }
    if (!options_.output.empty()) return std::max(status, runner.WriteSnapshot(options_.output));

    player_.Run();
    return status;
  }

  /// Files that were asked for and have neither arrived nor been refused by the end, as for a scene that never rests.
  ExitStatus TellWaitingFiles() {
    const std::vector<std::string> files = player_.GetHost().GetWaitingFiles();
    if (files.empty()) return ExitStatus::Success;
    std::string list;
    for (const std::string& file : files) list += (list.empty() ? "" : ", ") + file;
    transcript_.Problem(std::to_string(files.size()) + " still on the way at the end of the run", list);
    return ExitStatus::Failure;
  }

  ExitStatus RunScript(ScriptRunner& runner, ScriptSource& script) {
    // A real window must not freeze while the next line is awaited.
    if (options_.window) {
      script.SetWhileWaiting([this] {
        player_.PlayFrame();
        return !player_.IsClosed();
      });
    }
    std::istream lines(&script);
    lines.exceptions(std::ios::badbit);  // Or running out of memory would pass for the end of the script.
    return runner.Run(lines, options_.script == ScriptSource::kStandardInput ? "standard input" : options_.script);
  }

  PlayerSettings WithListener(PlayerSettings settings) {
    settings.page.onMessage = [this](auto name, auto text) { OnMessage(name, text); };
    return settings;
  }

  void OnMessage(std::string_view name, std::string_view text) {
    transcript_.Message(name, text);
    if (name != kLoadErrorsName) return;

    const bool failed = text == std::to_string(kLoadFailedCode);
    // The failure of a file that was told why, by the parser or the host, has no line of its own.
    const bool toldWhy =
        failed && (std::exchange(parseErrorOf_, {}) == SceneName() || player_.GetHost().TakeFailureTold());
    if (!toldWhy) transcript_.Problem(SceneName(), failed ? "cannot be loaded" : text);
    hadErrors_ = true;
    loadFailed_ |= failed && player_.GetHost().IsLatestSceneTheSource();
  }

  /// Each box but the information box tells of a file that cannot be had, read, played or drawn. Neither the XML parser
  /// nor a scene's label knows the name of its file.
  void OnMessageBox(std::string_view caption, std::string_view text) {
    std::string subject(caption);
    if (caption == "XML Error") {
      subject = SceneName() + ": " + subject;
      parseErrorOf_ = SceneName();
    }
    if (caption == kSceneMessageCaption) subject = SceneName();
    transcript_.Problem(subject, text);
    hadErrors_ |= caption != kInformationBoxCaption;
  }

  std::string SceneName() const {
    const std::string& name = player_.GetHost().GetLatestSceneName();
    return name.empty() || player_.IsExecuting() ? std::string(kSceneTextName) : name;
  }

  const Options& options_;
  Transcript& transcript_;
  bool hadErrors_ = false;
  bool loadFailed_ = false;   ///< The page's own scene could not be loaded.
  std::string parseErrorOf_;  ///< The scene whose text the parser told of last, until its load has ended.
  Player player_;
};

ExitStatus RunPlayer(const Options& options, Transcript& transcript) {
  std::optional<ScriptSource> script;
  if (!options.script.empty() && !script.emplace(options.script).IsOpen()) {
    transcript.Problem(options.script, "cannot read the script");
    return ExitStatus::Usage;
  }

  std::string reason;
  const std::unique_ptr<Desktop> desktop = options.window ? ConnectDesktop(reason) : nullptr;
  if (options.window && !desktop) {
    transcript.Problem("no display", reason + "; use --output FILE.png to write a picture instead");
    return ExitStatus::Failure;
  }
  if (!desktop) UseVirtualClock();

  ExitStatus status = Session(options, SceneLibrary(), transcript).Run(script ? &*script : nullptr);
  if (!KLRCanUnloadNow()) {
    transcript.Problem("internal error", "objects of the library outlived the scene");
    status = std::max(status, ExitStatus::Failure);
  }
  if (!transcript.IsIntact()) {
    transcript.Problem("standard output", "cannot write");
    status = std::max(status, ExitStatus::Failure);
  }
  return status;
}

}  // namespace
}  // namespace dioramix

int main(int argc, char** argv) {
  using namespace dioramix;

  Transcript transcript(std::cout, std::cerr);
  const std::variant<Options, ExitStatus> parsed = ParseOptions(argc, argv, transcript);
  if (const auto* status = std::get_if<ExitStatus>(&parsed)) return static_cast<int>(*status);

  PreferHugePages();
  std::signal(SIGPIPE, SIG_IGN);  // A reader that has gone is an output that cannot be written, like any other.
  try {
    const Options& options = std::get<Options>(parsed);
    return static_cast<int>(options.check.empty() ? RunPlayer(options, transcript) : CheckScenes(options, transcript));
  } catch (const std::bad_alloc&) {
    transcript.Problem("stopped", "out of memory");
    return static_cast<int>(ExitStatus::Failure);
  }
}
