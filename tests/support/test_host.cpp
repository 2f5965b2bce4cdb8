/*
 * Sets up players and hosts inside the test process, with a document URL in a chosen folder.
 * Messages from the player and the output of script lines gather in one string, which Run hands
 * over and empties.
 */
#include "support/test_host.h"

#include <filesystem>
#include <sstream>
#include <utility>

#include "player/script_runner.h"

namespace dioramix::testing {
namespace {

std::string DocumentUrlIn(const std::string& folder) {
  // The page need not exist; only its folder matters for relative URLs. From /work, "." gives
  // /work/page.html.
  return FilePath((std::filesystem::absolute(folder) / "page.html").lexically_normal().native()).ToUrl().Str();
}

}  // namespace

ComPtr<ClassCatalog> MakeClassCatalog() {
  ComPtr<ClassCatalog> classes = MakeObject<ClassCatalog>();
  KLRRegisterComponent(classes.Get());
  return classes;
}

ComPtr<SceneHost> MakeTestHost(const std::string& folder) {
  return MakeObject<SceneHost>(MakeClassCatalog(), PageSettings{.documentUrl = DocumentUrlIn(folder)});
}

TestPlayer::TestPlayer(std::string sceneText, PlayerSettings settings, const std::string& folder,
                       ComPtr<ClassCatalog> classes)
    : player_(std::move(classes), Complete(std::move(settings), std::move(sceneText), folder)) {
  player_.Settle();
}

TestPlayer::~TestPlayer() { ResetInputState(); }

PlayerSettings TestPlayer::Complete(PlayerSettings settings, std::string sceneText, const std::string& folder) {
  // Applies only where the caller left the count unset.
  settings.page.documentUrl = DocumentUrlIn(folder);
  // A worker beside the caller, whatever the machine, so that every scene large enough to share meets it.
  settings.drawingThreads = settings.drawingThreads.value_or(2);
  settings.page.inlineXml = std::move(sceneText);
  // Messages can come while player_ is still being constructed; printed_ is declared before it and
  // so already exists.
  settings.page.onMessage = [this](std::string_view name, std::string_view text) {
    std::ostringstream line;
    Transcript(line, line).Message(name, text);
    printed_ += line.str();
  };
  return settings;
}

std::string TestPlayer::Run(const std::string& script) {
  std::istringstream lines(script);
  for (std::string line; std::getline(lines, line);) {
    std::ostringstream output;
    Transcript transcript(output, output);
    // Messages that arrive through onMessage during a line land in printed_ ahead of that line's
    // own output.
    if (ScriptRunner(player_, transcript).RunLine(line) == ExitStatus::Usage) output << "wrong line: " << line << '\n';
    printed_ += output.str();
  }
  // The first call also returns messages from loading.
  return std::exchange(printed_, {});
}

std::string TestPlayer::Get(const std::string& object, const std::string& property) {
  return player_.Execute("GetProperty(" + object + "," + property + ")");
}

}  // namespace dioramix::testing
