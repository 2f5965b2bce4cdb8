/*
 * Acts as the page around a scene: it answers the host's questions from the settings, passes
 * messages to the listener and keeps the cursors and redraws tied to the current view.
 */
#include "player/page_site.h"

#include <filesystem>

#include "platform/window.h"

namespace dioramix {
namespace {

constexpr std::string_view kScriptMessageName = "script";

// False for a missing target, an empty text or a failed assignment, so a page without inline XML
// leaves the message unhandled.
bool Answer(Word data, std::string_view text) {
  String* out = data.Pointer<String>();
  return out && !text.empty() && out->Assign(text);
}

}  // namespace

void PageSite::SetWindow(WindowHandle window) {
  window_ = window;
  cursors_->SetView(GetView());
}

void PageSite::Report(std::string_view name, std::string_view text) const {
  if (settings_.onMessage) settings_.onMessage(name, text);
}

void PageSite::RequestRedraw(const Rect* area) {
  if (GetView() == WindowHandle::None) return;
  area ? WindowInvalidateRect(GetView(), *area) : WindowInvalidate(GetView());
}

String PageSite::GetEnvironmentText(int32_t item, int32_t kind) {
  return item == kUserAgentItem && kind == kUserAgentKind ? String(settings_.userAgent) : String();
}

FilePath PageSite::GetModulePath() {
  // On failure read_symlink returns an empty path instead of throwing.
  std::error_code error;
  return FilePath(std::filesystem::read_symlink("/proc/self/exe", error).native());
}

ResultCode PageSite::RunScript(std::string_view text) {
  // The text is only reported, not executed, and the result is success even without a listener.
  Report(kScriptMessageName, text);
  return kOk;
}

bool PageSite::HandleMessage(Word /*context*/, MessageKind kind, Word id, Word data) {
  switch (kind) {
    case MessageKind::GetTextByCode: return id.Number() == "xmlt"_cc && Answer(data, settings_.inlineXml);
    case MessageKind::SendScriptText: return Succeeded(RunScript(SafeView(id.Pointer<const char>())));
    case MessageKind::FloatingDisplay:
      floating_ = static_cast<WindowHandle>(id.Number());
      // The cursors must be told again whenever either window handle changes.
      cursors_->SetView(GetView());
      return true;
    default: return false;
  }
}

}  // namespace dioramix
