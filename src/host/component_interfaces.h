#pragma once

// What the scene component, class_id::kDioramix, offers its host. It also answers IMessageHandler, for the parameters
// below, and IComponentRequestSink.
//
// A host calls SetHost, SetRect and Draw, in that order; then IdleTick over and over, with Draw whenever its site was
// asked for one; and at the end SetHost(nullptr). All calls come from one thread.

#include <cstdint>
#include <span>
#include <string_view>

#include "component/class_ids.h"
#include "component/host_event.h"
#include "component/host_interfaces.h"
#include "foundation/flags.h"

namespace dioramix {

class DeviceContext;
struct SurfaceDesc;

/// Marks the scene component.
class IDioramix : public virtual IUnknown {
 public:
  static constexpr Guid kId = class_id::kDioramix;

  /// The oldest IComponentMgr::GetVersion that it works with.
  static constexpr uint32_t kMinimumHostVersion = 0x03000701;
};

/// The ids of the component's parameters, for its HandleMessage.
namespace dioramix_parameter {

inline constexpr FourCC kLoadUrl = "qklx"_cc;         ///< SetText: queues a scene.
inline constexpr FourCC kFloating = "smod"_cc;        ///< An integer: 1 while the floating display is open.
inline constexpr FourCC kPlacement = "coor"_cc;       ///< An integer: 0 the component, 1 its window, 2 the work area.
inline constexpr FourCC kDisplayOffsets = "cort"_cc;  ///< A rectangle, added to the sides of that area.
inline constexpr FourCC kPresentation = "prcm"_cc;    ///< An integer: how the camera is kept when it opens.
inline constexpr FourCC kForceFloating = "frcd"_cc;   ///< An integer: open it even when not in the foreground.

}  // namespace dioramix_parameter

/// The answers of the operations that take an event.
inline constexpr int32_t kEventHandled = 0;
inline constexpr int32_t kEventNotHandled = -1;

class IHostConnect : public virtual IUnknown {
 public:
  static constexpr Guid kId{"A4F922CB-7635-48D8-A8C0-416AC05EA6CC"};

  /// Null disconnects for good, which a host must do before it lets go: the two hold each other.
  virtual void SetHost(IComponentMgr* host) = 0;
};

class IHostLink : public virtual IUnknown {
 public:
  static constexpr Guid kId{"FFCB8871-1ECA-11D3-A498-00104B6EB52E"};

  /// What SetHost gave, and its site. Borrowed; null while there is no host.
  virtual IComponentMgr* GetServices() = 0;
  virtual IHostSite* GetSite() = 0;
};

class IHostedComponent : public virtual IUnknown {
 public:
  static constexpr Guid kId{"0B5F8C51-2513-11D3-A498-00104B6EB52E"};

  /// Update the cursor set's position and the platform's input state first: the scene reads those too.
  virtual int32_t HandleEvent(HostEventBase& event) = 0;
  virtual int32_t SetFocus(bool focused) = 0;

  /// Queues the host's source URL; the scene is not cleared.
  virtual void Reload() = 0;

  /// One step of loading and animation, or else up to 100 ms of refinement. Nothing loads before the first Draw.
  virtual void IdleTick() = 0;

  /// Steps of HandleEvent and Draw, which a host has no need to call.
  virtual int32_t OnMouseMove(HostEventBase& event) = 0;
  virtual void ComposeFrame(const SurfaceDesc* destination, const SurfaceDesc* source, const Rect* clip) = 0;
  virtual void Paint(uint32_t flags) = 0;
};

class ICommandTarget : public virtual IUnknown {
 public:
  static constexpr Guid kId{"7EE5CAF1-3003-11D3-A49B-00104B6EB52E"};
  static constexpr size_t kResultSize = 1024;

  /// Runs a command such as "GetProperty(KLRInstance.box,loc_)". Some write no result, so zero the buffer first. Do
  /// not call it from inside a call from the component. True only when "GetVersion" wrote a version.
  virtual bool ExecuteCommand(std::string_view command, std::span<char, kResultSize> result) = 0;
};

enum class DrawOption : uint8_t {
  Offscreen = 0x1,      ///< On at first: the scene is drawn over a copy of the page instead of its own back colour.
  PaintFlag2 = 0x2,     ///< Draw passes DrawFlag::Floating on to Paint.
  DelegatePaint = 0x8,  ///< On at first: Draw paints the scene, and not merely the copy of the page.
};

enum class DrawFlag : uint32_t {
  PageRepainted = 0x1,  ///< The context shows the bare page, to be copied afresh.
  Floating = 0x2,
  NoOutput = 0x10,  ///< Paint, but not into the context.
};

class IDrawTarget : public virtual IUnknown {
 public:
  static constexpr Guid kId{"DDEE1B21-27F1-11D3-A499-00104B6EB52E"};

  /// While suspended, idle events are ignored.
  virtual void ResumeDrawing() = 0;
  virtual void SuspendDrawing() = 0;

  /// The component's place in the host's window.
  virtual void SetRect(const Rect& rect) = 0;

  /// Paints the part `clip` of the component, which lies at `target`; null takes the context's clip. 0, or -1 on
  /// failure. A Draw that the component did not ask for starts refinement anew. Into a 32-bit surface it writes each
  /// pixel as the word 0xXXRRGGBB, where the top byte means nothing: what a panorama or a layer copies from a picture
  /// keeps that picture's alpha there, so mask it off.
  virtual int32_t Draw(const DeviceContext& context, const Rect& target, const Rect* clip, Flags<DrawFlag> flags) = 0;

  /// Sets all of `options` and answers `on`.
  virtual bool SetOption(Flags<DrawOption> options, bool on) = 0;

  /// The lowest of `options`; false for none.
  virtual bool GetOption(Flags<DrawOption> options) = 0;
};

/// The steps into which HandleEvent splits its work.
class IComponentUI : public virtual IUnknown {
 public:
  static constexpr Guid kId{"747B1741-712C-11D3-A84C-00104BF0FD49"};

  virtual int32_t ShowInfo(HostEventBase& event) = 0;
  virtual int32_t ToggleDisplay(HostEventBase& event) = 0;
  virtual int32_t OnKeyDown(HostEventBase& event) = 0;
  virtual int32_t OnDrawingEnabled(bool enabled) = 0;
  virtual int32_t OnFocusChanged(bool focused) = 0;
  virtual int32_t OnIdle() = 0;
  virtual int32_t DispatchInput(HostEventBase& event) = 0;
  virtual int32_t OnComponentAvailable(const String& name) = 0;
};

// ---- What only the scene component asks of a host

/// The component "IDataTracking".
class IDataTracking : public virtual IUnknown {
 public:
  static constexpr Guid kId{"B14CED60-6C71-11D4-9E16-0001031C7D25"};

  /// 0 if the record was taken.
  virtual uint8_t Send(std::string_view name, std::string_view data) = 0;
};

/// Answered by hosts older than IDioramix::kMinimumHostVersion, on which the component stays idle.
class ILegacyHostControl : public virtual IUnknown {
 public:
  static constexpr Guid kId{"6A1A8883-1B60-41EB-91A6-C2DC730B02B6"};

  /// The first form is that of hosts before 3.0.4.0.
  virtual ResultCode SetCompatibilityMode(int32_t mode) = 0;
  virtual ResultCode SetCompatibilityMode(int32_t mode, int32_t option) = 0;
};

}  // namespace dioramix
