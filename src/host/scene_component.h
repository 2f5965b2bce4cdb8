#pragma once

#include "component/component_object.h"
#include "foundation/critical_section.h"
#include "host/component_interfaces.h"
#include "host/data_tracking.h"
#include "host/parameters.h"
#include "host/string_commands.h"

namespace dioramix {

/// The scene component: what a host makes for each place where a scene is shown. component_interfaces.h describes its
/// operations, whose work is done by the parts below. One that runs out of memory is abandoned, and reports failure if
/// it can; none throws.
class DioramixImpl : public Implements<DioramixImpl, IDioramix, IMessageHandler, IHostedComponent, ICommandTarget,
                                       IDrawTarget, IComponentUI, IComponentRequestSink, IHostLink, IHostConnect> {
 public:
  static constexpr Guid kId = IDioramix::kId;

  DioramixImpl();
  ~DioramixImpl() override;

  // IHostConnect and IHostLink
  void SetHost(IComponentMgr* host) override;
  IComponentMgr* GetServices() override { return link_.GetServices(); }
  IHostSite* GetSite() override { return link_.GetSite(); }

  // IHostedComponent
  int32_t HandleEvent(HostEventBase& event) override;
  int32_t SetFocus(bool focused) override;
  void Reload() override;
  void IdleTick() override;
  int32_t OnMouseMove(HostEventBase&) override { return kEventNotHandled; }
  void ComposeFrame(const SurfaceDesc*, const SurfaceDesc*, const Rect*) override {}
  void Paint(uint32_t flags) override;

  // ICommandTarget and IMessageHandler
  bool ExecuteCommand(std::string_view command, std::span<char, kResultSize> result) override;
  bool HandleMessage(Word context, MessageKind kind, Word id, Word data) override;

  // IDrawTarget
  void ResumeDrawing() override { EnableDrawing(true); }
  void SuspendDrawing() override { EnableDrawing(false); }
  void SetRect(const Rect& rect) override { renderHost_.SetRect(rect); }
  int32_t Draw(const DeviceContext& context, const Rect& target, const Rect* clip, Flags<DrawFlag> flags) override;
  bool SetOption(Flags<DrawOption> options, bool on) override;
  bool GetOption(Flags<DrawOption> options) override { return renderHost_.GetOption(options); }

  // IComponentUI
  int32_t ShowInfo(HostEventBase& event) override;
  int32_t ToggleDisplay(HostEventBase& event) override;
  int32_t OnKeyDown(HostEventBase&) override { return kEventNotHandled; }
  int32_t OnDrawingEnabled(bool) override { return kEventHandled; }
  int32_t OnFocusChanged(bool) override { return kEventHandled; }
  int32_t OnIdle() override { return kEventHandled; }
  int32_t DispatchInput(HostEventBase& event) override;
  int32_t OnComponentAvailable(const String& name) override;

  // IComponentRequestSink
  ResultCode OnRequestStarted(int32_t value) override;
  ResultCode OnRequestStatus(int32_t status) override;
  ResultCode OnRequestProgress(int32_t done, int32_t total) override;
  ResultCode OnRequestComplete() override;
  ResultCode OnRequestFailed(ResultCode code) override;

 private:
  using EventHook = int32_t (IComponentUI::*)(HostEventBase& event);

  /// Runs an operation for the host, which may let go of the component meanwhile.
  template <class Result, class Operation>
  Result Guarded(Result withoutMemory, Operation operation);
  template <class Operation>
  void Guarded(Operation operation);

  void OnLastRelease() override;
  void Connect(IComponentMgr& host);
  void LeaveHost();
  void NotifyDetachService();
  void Disconnect();
  bool ReplaceScene();

  void EnableDrawing(bool enabled);
  void StepLoading();

  int32_t RouteEvent(HostEventBase& event);
  int32_t RoutePress(HostEventBase& event, EventHook hook, bool& forwarded);
  int32_t RouteRelease(HostEventBase& event, bool& forwarded);
  void PostSceneEvent(std::string_view name);

  ServiceLink link_;
  RenderHost renderHost_{link_, *this};
  DeviceSource devices_{*this, link_, renderHost_};
  HostedScene scene_;
  LoadingSequence loading_{link_, scene_};
  FrameLoop frames_{scene_, renderHost_, devices_};
  FloatingDisplay display_{*this, link_, scene_, renderHost_, frames_};
  Parameters parameters_{loading_, display_};
  DataTracking tracking_{link_};
  StringCommands commands_{{link_, scene_, loading_, frames_, tracking_, [this] { return ReplaceScene(); }}};

  CriticalSection lock_;  ///< Keeps ticks and commands apart.
  bool busy_ = false;     ///< A tick or a command is running, so that a tick started inside it does nothing.
  bool replacingScene_ = false;
  bool drawingSuspended_ = false;
  bool focused_ = false;

  // The button's press went to the scene, and its release has not come yet.
  bool leftPressForwarded_ = false;
  bool rightPressForwarded_ = false;
};

}  // namespace dioramix
