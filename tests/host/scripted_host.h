/*
 * Lets a test play the host of a component. Calls from the component arrive in ScriptedHost, which
 * writes many of them as text lines to one log, keeps the latest download callback and request
 * sink, and falls back on SceneHost for the rest. ComponentTest holds a window, a host and a
 * component created by that host; a test connects them with Start or SetHost, drives the
 * component, then compares the log, the repaints and the pixels with what it expects. Fields such
 * as refusals and outOfMemory are read during each call, so a test sets them beforehand. Cube and
 * Echo build scene markup.
 */
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "imaging/window_dc.h"
#include "support/leak_checked_test.h"
#include "support/test_host.h"

namespace dioramix::testing {

using Lines = std::vector<std::string>;

/// A host, its site and its tracking component in one. It writes down what it is told, and leaves downloads and
/// requests for the test to answer.
class ScriptedHost : public SceneHost,
                     public IHostSite,
                     public ILegacyHostControl,
                     public IDetachService,
                     public IDataTracking {
 public:
  ScriptedHost() : SceneHost(MakeClassCatalog(), {.documentUrl = "http://a/b/page.html", .sourceUrl = "source.klx"}) {}

  // Empties the log as it returns it, so a second call gives just the lines added since the first.
  Lines TakeLog() { return std::exchange(log_, {}); }

  uint32_t version = IDioramix::kMinimumHostVersion;
  std::map<FourCC, std::string> pageTexts;
  std::string baseHref;
  std::set<std::string, std::less<>> missingComponents;
  std::set<std::string, std::less<>> refusals;  ///< URLs to download and data to track.
  bool outOfMemory = false;                     ///< Makes creation throw.
  bool makesNoEvents = false;
  ComPtr<IDownloadCallback> download;  ///< The latest.
  ComPtr<IComponentRequestSink> request;
  std::vector<Rect> repaints;
  WindowHandle window = WindowHandle::None;

  // The casts matter: with several base classes each interface lies at its own address inside the
  // object, and a void* keeps no type that could correct a wrong address later.
  void* FindInterface(const Guid& iid) override {
    if (iid == ILegacyHostControl::kId) return static_cast<ILegacyHostControl*>(this);
    if (iid == IDetachService::kId) return static_cast<IDetachService*>(this);
    if (iid == IDataTracking::kId) return static_cast<IDataTracking*>(this);
    return SceneHost::FindInterface(iid);
  }
  ResultCode QueryService(const Guid& service, const Guid& iid, void** out) override {
    return service == IDetachService::kId ? QueryInterface(iid, out) : SceneHost::QueryService(service, iid, out);
  }

  IHostSite* GetSite() override { return this; }
  uint32_t GetVersion() override { return version; }
  ResultCode SetCompatibilityMode(int32_t mode) override { return Log("mode " + std::to_string(mode)); }
  ResultCode SetCompatibilityMode(int32_t mode, int32_t option) override {
    return Log(FormatText("mode %d %d", mode, option));
  }
  void ComponentDetached() override { Log("detached"); }
  // Logs before it decides, so a refused text still shows up in the log. The answer is 1 for data
  // listed in refusals and 0 otherwise.
  uint8_t Send(std::string_view name, std::string_view data) override {
    Log(std::string(name) + " " + std::string(data));
    return refusals.contains(data);
  }

  ResultCode CreateInstanceById(const Guid& classId, const Guid& iid, void** out) override {
    if (outOfMemory) throw std::bad_alloc();
    if (makesNoEvents && classId == class_id::kEvent) return kNotFound;
    return SceneHost::CreateInstanceById(classId, iid, out);
  }
  // The name is looked up in missingComponents before it is compared with IDataTracking, so a test
  // can take tracking away too. Otherwise the host hands out itself as the tracking component.
  ResultCode CreateComponentByName(std::string_view name, uint32_t minimum, ComPtr<IUnknown>& out) override {
    if (outOfMemory) throw std::bad_alloc();
    if (missingComponents.contains(name)) return kNotFound;
    if (name != "IDataTracking") return SceneHost::CreateComponentByName(name, minimum, out);
    out = static_cast<IDataTracking*>(this);
    return kOk;
  }
  ResultCode RequestComponent(std::string_view name, IComponentRequestSink* sink) override {
    request = sink;
    return Log("request " + std::string(name));
  }
  ResultCode Download(std::string_view url, IDownloadCallback* callback) override {
    Log("download " + std::string(url));
    // Kept even when the URL is refused. A test answers a pending download through this callback,
    // and the next download replaces it.
    download = callback;
    return refusals.contains(url) ? kFailed : kDownloadPending;
  }

  // The two text queries are answered from pageTexts and baseHref without a line in the log. An
  // unknown code makes operator[] add an empty entry, so the component is given an empty text.
  bool HandleMessage(Word context, MessageKind kind, Word id, Word data) override {
    switch (kind) {
      case MessageKind::SetInteger: Log(FormatText("blku %u", data.Number())); return true;
      case MessageKind::GetTextByCode: return data.Pointer<String>()->Assign(pageTexts[id.Number()]);
      case MessageKind::GetTextByName: return data.Pointer<String>()->Assign(baseHref);
      case MessageKind::Forward: Log(FormatText("forward %u %u", context.Number(), id.Number())); return true;
      case MessageKind::AbortDownload: Log(FormatText("abort %s", id.Pointer<char>())); return true;
      case MessageKind::PostText: Log(FormatText("%s %s", id.Pointer<char>(), data.Pointer<char>())); return true;
      default: return false;
    }
  }

  WindowHandle GetWindow() override { return window; }
  void InvalidateRect(const Rect* area, bool) override { RequestRedraw(area); }
  // A null area is recorded as the whole window, so repaints holds real rectangles throughout.
  // InvalidateRect ends up here as well and drops its flag.
  void RequestRedraw(const Rect* area) override { repaints.push_back(area ? *area : GetWindowArea(window)); }
  String GetEnvironmentText(int32_t, int32_t) override { return {}; }
  FilePath GetModulePath() override { return {}; }
  ResultCode RunScript(std::string_view text) override { return Log("script " + std::string(text)); }

 private:
  // Returns kOk so that a method can log and report success in one statement.
  ResultCode Log(std::string line) {
    log_.push_back(std::move(line));
    return kOk;
  }

  Lines log_;
};

/// A component that a test connects to a ScriptedHost and drives call by call.
class ComponentTest : public LeakCheckedTest {
 protected:
  // 100 by 80 pixels, well inside the window of 200 by 150 that the constructor creates.
  static constexpr Rect kPlace{10, 20, 110, 100};

  ComponentTest() {
    host->window = WindowCreate({.style = WindowStyle::Caption, .area = {50, 60, 250, 210}, .title = "Page"});
    WindowShow(host->window);
    view->SetRect(kPlace);
  }
  ~ComponentTest() override {
    // The order matters: the component lets go of the host while host and window still exist, and
    // the window is destroyed only after the host has been closed.
    SetHost(nullptr);
    host->request.Reset();
    host->Close();
    WindowDestroy(host->window);
    ResetInputState();
  }

  void SetHost(IComponentMgr* manager) { Query<IHostConnect>(component)->SetHost(manager); }

  /// Connects, draws once, and forgets what the host heard of that.
  void Start() {
    // Only the log is emptied below; rectangles already recorded in host->repaints stay there.
    SetHost(host.Get());
    Draw(DrawFlag::PageRepainted);
    host->TakeLog();
  }

  int32_t Draw(Flags<DrawFlag> flags = {}) { return view->Draw(WindowDC(host->window), kPlace, nullptr, flags); }
  // The coordinates are those of the window's device context, not relative to kPlace, and must
  // name an existing pixel because the result is dereferenced.
  uint32_t PixelAt(int32_t x, int32_t y) { return *WindowDC(host->window).GetPixel(x, y); }

  void Tick(int32_t count = 1) {
    for (; count > 0; --count) component->IdleTick();
  }

  /// "?" if the command wrote no result.
  std::string Execute(std::string_view command) {
    // The remaining characters are zero, so an untouched buffer reads as the text "?" and differs
    // from a command that wrote an empty result.
    std::array<char, ICommandTarget::kResultSize> result{'?'};
    Query<ICommandTarget>(component)->ExecuteCommand(command, result);
    return result.data();
  }

  bool Send(MessageKind kind, FourCC id, Word data) {
    return Query<IMessageHandler>(component)->HandleMessage(nullptr, kind, id, data);
  }

  // Members are built in this order and destroyed in reverse: the host creates the component, and
  // the view is queried from the component, so neither can move up.
  ScopedVirtualClock clock;
  ComPtr<ScriptedHost> host = MakeObject<ScriptedHost>();
  ComPtr<IHostedComponent> component = host->Create<IHostedComponent>(class_id::kDioramix);
  ComPtr<IDrawTarget> view = Query<IDrawTarget>(component);
};

/// An unlit unit cube that stands on the middle of the view; `more` goes inside its element.
inline std::string Cube(const std::string& name, const std::string& color, const std::string& more = {}) {
  // The texts are pasted in unescaped between single quotes, so a name must not contain one. The
  // material takes its name from the cube: "box" gives "boxPaint".
  return "<KLRInstance Name='" + name + "'><KLRGeometry Type='KLRCube'/><KLRMaterial ID='0' Name='" + name +
         "Paint' RenderMode='Flat'><KLRColor " + color + "/></KLRMaterial>" + more + "</KLRInstance>";
}

inline const std::string kRedBox = Cube("box", "r='1' g='0' b='0'");

/// Calls "<event>()" in the page's script whenever that event comes.
inline std::string Echo(const std::string& event) {
  return "<KLRInteractor><KLRHandle Event='" + event + "' Action='KLRJavaScript' Func='" + event +
         "()'/></KLRInteractor>";
}

}  // namespace dioramix::testing
