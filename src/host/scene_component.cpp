/*
 * Connects a host's calls to the parts that load, draw and control one scene. Entry points run
 * their work through Guarded, which keeps the component alive and turns lack of memory into a
 * failure result. Host events go through RouteEvent, which handles some itself and passes the
 * others to the scene by DispatchInput. Ticks advance loading first and the frames after it, while
 * lock_ and busy_ keep them from running in the middle of a command. Connecting, leaving and
 * replacing a scene share Disconnect, which needs the host still linked so that the scene can be
 * released with its services.
 */
#include "host/scene_component.h"

#include <stdexcept>

#include "foundation/scoped_value.h"
#include "host/information_box.h"
#include "platform/platform_context.h"
#include "scene/raster_device.h"
#include "scene/scene.h"

namespace dioramix {
namespace {

/// Hosts from this version on take a second argument for their compatibility mode.
constexpr uint32_t kFirstHostWithModeOption = 0x03000400;

// A host that does not offer ILegacyHostControl is left as it is. Version 0x030003FF gets the call
// with one argument, 0x03000400 the one with two.
void EnterCompatibilityMode(IComponentMgr& host) {
  const ComPtr<ILegacyHostControl> control = Query<ILegacyHostControl>(&host);
  if (!control) return;
  host.GetVersion() < kFirstHostWithModeOption ? control->SetCompatibilityMode(1) : control->SetCompatibilityMode(1, 1);
}

/// With these keys a click is meant for the component, and not for its scene.
bool AreServiceKeysDown() { return IsControlDown() && IsAltDown() && IsShiftDown(); }

}  // namespace

template <class Result, class Operation>
Result DioramixImpl::Guarded(Result withoutMemory, Operation operation) {
  // The operation may make the host drop its last reference. This one holds the object until the
  // result has been formed, so members stay valid throughout the operation.
  const ComPtr<DioramixImpl> self = this;
  try {
    return operation();
  } catch (const std::bad_alloc&) {
    return withoutMemory;
  } catch (const std::length_error&) {
    return withoutMemory;
  }
}

// For operations without a result: running out of memory ends them early, and the caller is not
// told.
template <class Operation>
void DioramixImpl::Guarded(Operation operation) {
  Guarded(false, [&] {
    operation();
    return true;
  });
}

// ---- Life

DioramixImpl::DioramixImpl() {
  scene_.Create();
  PlatformStartup();
}

DioramixImpl::~DioramixImpl() { PlatformShutdown(); }

void DioramixImpl::OnLastRelease() {
  Guarded([this] {
    NotifyDetachService();
    Disconnect();
  });
}

void DioramixImpl::SetHost(IComponentMgr* host) {
  Guarded([&] { host ? Connect(*host) : LeaveHost(); });
}

void DioramixImpl::Connect(IComponentMgr& host) {
  // The link comes first, since loading_ and tracking_ were built on it and are used below. A host
  // that is too old stays linked, but the component ends up without a scene, announcement or
  // tracking.
  link_.SetServices(&host);
  if (host.GetVersion() < kMinimumHostVersion) {
    EnterCompatibilityMode(host);
    return Disconnect();
  }
  loading_.AnnounceConnection();
  scene_.RegisterServices(host, *this);
  tracking_.SetUp();
}

void DioramixImpl::LeaveHost() {
  // Flushed while the URLs, the scene and the host are all still there. The separate Guarded
  // confines a lack of memory to this step, so that the detaching below still takes place.
  Guarded([this] { tracking_.Flush(loading_.GetUrls(), scene_.Get().Get()); });
  NotifyDetachService();
  Disconnect();
  // Only now may the host go: NotifyDetachService looks its service up there, and Disconnect
  // passes it to the scene's release.
  link_.SetServices(nullptr);
  tracking_.SetUp();
}

void DioramixImpl::NotifyDetachService() {
  if (const ComPtr<IDetachService> service = GetService<IDetachService>(GetServices())) service->ComponentDetached();
}

/// Leaves the component without a scene, and so deaf to ticks and commands.
void DioramixImpl::Disconnect() {
  loading_.Cancel();
  display_.Close();
  frames_.DiscardRefinement();
  if (IRasterDevice* device = devices_.Get()) device->SetTexture(nullptr, {}, TextureStage::Light);
  scene_.Release(GetServices());
}

bool DioramixImpl::ReplaceScene() {
  // While this is set ExecuteCommand refuses every command, so one that arrives during the
  // exchange cannot run on a half-replaced scene.
  const ScopedValue replacing(replacingScene_, true);
  return Guarded(false, [this] {
    Disconnect();
    // Without a host a new scene would be released at once; the component is left without one.
    if (GetServices()) {
      scene_.Create();
      scene_.RegisterServices(*GetServices(), *this);
    }
    renderHost_.InvalidateView(nullptr);
    return true;
  });
}

// ---- Loading and frames

void DioramixImpl::Reload() {
  Guarded([this] {
    scene_.SetLoaded(false);
    if (GetServices()) loading_.AddUrl(GetServices()->GetSourceUrl());
    renderHost_.RequestRedraw(nullptr);
  });
}

void DioramixImpl::IdleTick() {
  Guarded([this] {
    // The lock holds off other threads, but a thread that owns a critical section can enter it
    // again. A tick started from within a tick or command on the same thread is therefore stopped
    // by busy_.
    const CriticalSectionLock lock(lock_);
    const Rect& area = renderHost_.GetHostRect();
    if (busy_ || renderHost_.IsDrawing() || area.Width() == 0 || area.Height() == 0) return;

    const ScopedValue busy(busy_, true);
    StepLoading();
    frames_.Tick();
  });
}

void DioramixImpl::StepLoading() {
  // Loading waits for a device: without one no step is taken, and the frames alone get the tick.
  if (!devices_.Get() || !loading_.Step(*devices_.Get())) return;
  frames_.MarkSceneChanged();
  renderHost_.RequestRedraw(nullptr);
}

int32_t DioramixImpl::Draw(const DeviceContext& context, const Rect& target, const Rect* clip, Flags<DrawFlag> flags) {
  return Guarded(RenderHost::kDrawFailed, [&] {
    // The scene borrows the pixels of the page, which a new size frees.
    if (const ComPtr<KLRScene> scene = scene_.Get(); scene && !renderHost_.DoesBackgroundFit()) {
      scene->SetOverlaySurface(nullptr);
    }
    return renderHost_.Draw(context, target, clip, flags, [this](Flags<DrawFlag> how) { Paint(how.ToBits()); });
  });
}

void DioramixImpl::Paint(uint32_t /*flags*/) {
  // The flags are not used; frames_ was built on renderHost_, which holds the Draw in progress.
  Guarded([this] { frames_.Paint(); });
}

bool DioramixImpl::SetOption(Flags<DrawOption> options, bool on) {
  renderHost_.SetOption(options, on);
  // The answer is the state just set, not the previous one.
  return on;
}

void DioramixImpl::EnableDrawing(bool enabled) {
  // Suspending holds back only the ticks of Idle events. Draw and a direct IdleTick still work.
  drawingSuspended_ = !enabled;
  OnDrawingEnabled(enabled);
}

// ---- Commands and parameters

bool DioramixImpl::ExecuteCommand(std::string_view command, std::span<char, kResultSize> result) {
  return Guarded(false, [&] {
    const CriticalSectionLock lock(lock_);
    // Declared after the lock, so busy_ gets its old value back before another thread can enter.
    const ScopedValue busy(busy_, true);
    return !replacingScene_ && commands_.Execute(command, result);
  });
}

bool DioramixImpl::HandleMessage(Word context, MessageKind kind, Word id, Word data) {
  return Guarded(false, [&] {
    return kind == MessageKind::Forward ? link_.SendToSite(context, kind, id, data)
                                        : parameters_.HandleMessage(kind, id.Number(), data);
  });
}

// ---- Events

int32_t DioramixImpl::SetFocus(bool focused) {
  // Key events are offered to OnKeyDown only while this is set; otherwise they go straight to the
  // scene.
  focused_ = focused;
  return OnFocusChanged(focused);
}

int32_t DioramixImpl::HandleEvent(HostEventBase& event) {
  return Guarded(kEventNotHandled, [&] { return RouteEvent(event); });
}

int32_t DioramixImpl::RouteEvent(HostEventBase& event) {
  // A case that breaks leaves the event to the scene, and one that returns keeps it from the
  // scene.
  switch (event.code) {
    using enum HostEventCode;
    case ModalBegin: PostSceneEvent("KLREventModalBegin"); return kEventHandled;
    case ModalEnd: PostSceneEvent("KLREventModalEnd"); return kEventHandled;
    case Idle:
      if (!drawingSuspended_) IdleTick();
      return kEventHandled;
    case LeftDown: return RoutePress(event, &IComponentUI::ShowInfo, leftPressForwarded_);
    case RightDown: return RoutePress(event, &IComponentUI::ToggleDisplay, rightPressForwarded_);
    case LeftUp: return RouteRelease(event, leftPressForwarded_);
    case RightUp: return RouteRelease(event, rightPressForwarded_);
    case MouseMove:
      if (OnMouseMove(event) == kEventHandled) return kEventHandled;
      break;
    case KeyDown:
      if (focused_ && OnKeyDown(event) == kEventHandled) return kEventHandled;
      break;
    case Paint:
      if (const HostEvent* paint = event.AsHostEvent()) {
        // A copy, because GetHostRect returns a reference to a member that SetRect may change
        // while Draw is running.
        const Rect target = renderHost_.GetHostRect();
        if (paint->paintContext) Draw(*paint->paintContext, target, &paint->rect, DrawFlag::PageRepainted);
        return kEventHandled;
      }
      break;
    case Refresh:
      if (!event.GetAs(HostEventType::Refresh)) break;
      renderHost_.RequestRedraw(nullptr);
      return kEventHandled;
    default: break;
  }
  return DispatchInput(event);
}

/// A press goes to the scene unless `hook` takes it. A second one before the release is swallowed.
int32_t DioramixImpl::RoutePress(HostEventBase& event, EventHook hook, bool& forwarded) {
  if (forwarded) return kEventHandled;
  // If the hook takes the press, the flag stays false and RouteRelease swallows the release too.
  // The scene thus gets a release only after a press that was passed on to it.
  forwarded = (this->*hook)(event) != kEventHandled;
  return forwarded ? DispatchInput(event) : kEventHandled;
}

int32_t DioramixImpl::RouteRelease(HostEventBase& event, bool& forwarded) {
  return std::exchange(forwarded, false) ? DispatchInput(event) : kEventHandled;
}

int32_t DioramixImpl::DispatchInput(HostEventBase& event) {
  return Guarded(kEventNotHandled, [&] {
    const ComPtr<KLRScene> scene = scene_.Get();
    if (!scene || !devices_.Get()) return kUnspecifiedFailure;
    if (!scene->DispatchInput(&event, devices_.Get())) return kEventNotHandled;
    // Shows the effect of the input without waiting for the next Idle event. Inside a command or
    // another tick this does nothing.
    IdleTick();
    return kEventHandled;
  });
}

void DioramixImpl::PostSceneEvent(std::string_view name) {
  // Without a scene, its services or a new event object the notice is dropped silently.
  const ComPtr<KLRScene> scene = scene_.Get();
  if (!scene || !scene->GetServices()) return;
  const ComPtr<IKLREvent> event = scene->GetServices()->Create<IKLREvent>(class_id::kEvent);
  if (event && event->SetName(name)) scene->PostDelayedEvent(event.Get(), /*delay=*/0);
}

int32_t DioramixImpl::ShowInfo(HostEventBase& /*event*/) {
  if (!AreServiceKeysDown()) return kEventNotHandled;
  Guarded([this] { ShowInformationBox(link_, scene_.Get().Get(), frames_); });
  return kEventHandled;
}

int32_t DioramixImpl::ToggleDisplay(HostEventBase& /*event*/) {
  if (!AreServiceKeysDown()) return kEventNotHandled;
  Guarded([this] { display_.IsOpen() ? display_.Close() : display_.Open({.presentation = Presentation::KeepPlace}); });
  return kEventHandled;
}

// ---- The host's fetching of a 2D rasterizer

int32_t DioramixImpl::OnComponentAvailable(const String& name) {
  // The component never waits for one by name, so only the nameless notice is meant for it.
  if (name.IsNull()) Reload();
  return kEventHandled;
}

ResultCode DioramixImpl::OnRequestStarted(int32_t value) {
  return link_.NotifyRequestSink(&IComponentRequestSink::OnRequestStarted, value);
}

ResultCode DioramixImpl::OnRequestStatus(int32_t status) {
  return link_.NotifyRequestSink(&IComponentRequestSink::OnRequestStatus, status);
}

ResultCode DioramixImpl::OnRequestProgress(int32_t done, int32_t total) {
  return link_.NotifyRequestSink(&IComponentRequestSink::OnRequestProgress, done, total);
}

ResultCode DioramixImpl::OnRequestComplete() {
  Guarded([this] {
    // This may drop the last outside reference to the component; the one held by Guarded keeps
    // link_ usable for the notification that follows.
    renderHost_.EndRequest();
    link_.NotifyRequestSink(&IComponentRequestSink::OnRequestComplete);
  });
  return kOk;
}

ResultCode DioramixImpl::OnRequestFailed(ResultCode code) {
  Guarded([&] {
    renderHost_.EndRequest();
    link_.NotifyRequestSink(&IComponentRequestSink::OnRequestFailed, code);
  });
  return kOk;
}

}  // namespace dioramix
