#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "component/component_object.h"
#include "component/host_interfaces.h"
#include "outside/cursors/cursor_set.h"

namespace dioramix {

/// That of MSIE 5.5 on Windows NT 5.0, for which stored scenes take their usual branch.
inline constexpr std::string_view kDefaultUserAgent = "Mozilla/4.0 (compatible; MSIE 5.5; Windows NT 5.0)";

/// Hears a message from the scene: "script" with a call to the page's script, or a text posted under its name.
using MessageListener = std::function<void(std::string_view name, std::string_view text)>;

/// What the page that holds a scene tells it.
struct PageSettings {
  std::string documentUrl;  ///< Absolute. Relative URLs resolve against it.
  std::string sourceUrl;    ///< The scene that Reload loads; may be empty.
  std::string inlineXml;    ///< Scene text that is loaded on the first tick; may be empty.
  std::string userAgent{kDefaultUserAgent};
  MessageListener onMessage;
  /// If set, the only absolute URLs that are fetched are those it accepts, and no module is loaded.
  std::function<bool(std::string_view url)> allowsUrl;
  /// If set, the host answers it as a service, and each load tells it what the loader passed over.
  ComPtr<ILoadFindings> findings;
};

/// The player's part as the page around a scene. It has no script: calls are reported and never run.
class PageSite : public Implements<PageSite, IHostSite, IMessageHandler> {
 public:
  explicit PageSite(PageSettings settings) : settings_(std::move(settings)) {}

  const PageSettings& GetSettings() const { return settings_; }
  CursorSet& GetCursors() const { return *cursors_; }
  void SetDocumentUrl(std::string url) { settings_.documentUrl = std::move(url); }
  void SetWindow(WindowHandle window);

  /// Where the scene is shown: the floating display while that is open, else the page's window.
  WindowHandle GetView() const { return IsFloating() ? floating_ : window_; }
  bool IsFloating() const { return floating_ != WindowHandle::None; }

  void Report(std::string_view name, std::string_view text) const;

  WindowHandle GetWindow() override { return window_; }
  void InvalidateRect(const Rect* area, bool /*erase*/) override { RequestRedraw(area); }
  void RequestRedraw(const Rect* area) override;
  String GetEnvironmentText(int32_t item, int32_t kind) override;
  FilePath GetModulePath() override;
  ResultCode RunScript(std::string_view text) override;

  bool HandleMessage(Word context, MessageKind kind, Word id, Word data) override;

 private:
  PageSettings settings_;
  ComPtr<CursorSet> cursors_ = MakeObject<CursorSet>();
  WindowHandle window_ = WindowHandle::None;
  WindowHandle floating_ = WindowHandle::None;
};

}  // namespace dioramix
