/*
 * Creates the popups, registers a callback for each and turns the display's messages into host
 * events for the component. Create and Destroy bracket the display's life with ModalBegin and
 * ModalEnd, even when the opening is refused. Handling an event can close the display in mid-call,
 * so the code holds the component during calls and looks at displayWindow_ again after them. A
 * wish to close goes to the component as a message, and the windows stay until Destroy is called.
 */
#include "host/floating_display_window.h"

#include <utility>

#include "imaging/window_dc.h"
#include "platform/screen.h"
#include "platform/window_registry.h"

namespace dioramix {
namespace {

constexpr WindowHandle kNoWindow = WindowHandle::None;

/// The nearest window, from `window` up, with a title bar that says something.
WindowHandle FindTitledFrame(WindowHandle window) {
  for (const WindowState* state; (state = GetWindowState(window)); window = state->parent) {
    if (!state->title.empty() && state->style.HasAll(WindowStyle::Caption)) return window;
  }
  return kNoWindow;
}

// Goes down from the foreground window through the top children, to the owner's frame or to a
// window without children, and compares titled frames. If an untitled container is in front, a
// frame that is its top child passes, but not one that lies behind another titled child.
bool IsFrameInFront(WindowHandle owner) {
  const WindowHandle frame = FindTitledFrame(owner);
  WindowHandle window = GetForegroundWindow();
  while (window != frame && GetTopChildWindow(window) != kNoWindow) window = GetTopChildWindow(window);
  return frame != kNoWindow && FindTitledFrame(window) == frame;
}

bool IsAnyAncestorInFront(WindowHandle window) {
  while (window != kNoWindow && window != GetForegroundWindow()) window = GetWindowParent(window);
  return window != kNoWindow;
}

WindowHandle CreatePopup(WindowHandle parent, const Rect& area, std::string_view title) {
  const WindowHandle window =
      WindowRegistry::CreateDialogWindow(parent, area.left, area.top, area.Width(), area.Height());
  WindowSetTitle(window, title);
  return window;
}

void DestroyPopup(WindowHandle window) {
  WindowRegistry::Get()->Unregister(window);
  WindowRegistry::DestroyDialogWindow(window);
}

}  // namespace

bool FloatingDisplayWindow::Create(WindowHandle owner, IHostedComponent* component, const Rect& rect, bool withBlock) {
  Destroy();
  // Destroy gives this reference back, and registered_ sees to it that it does so once.
  registered_ = WindowRegistry::Acquire();
  if (!registered_) return false;

  // Asked before the popups exist, so that they cannot sway the answer.
  const bool inFront = forceSkyFrame_ ? IsAnyAncestorInFront(owner) : IsFrameInFront(owner);
  if (!forceSkyFrame_) WindowUpdate(FindTitledFrame(owner));
  WindowUpdate(GetForegroundWindow());

  owner_ = owner;
  if (withBlock) {
    blockWindow_ = CreatePopup(owner, GetWorkArea(), "Skyframe Block");
    WindowSetTransparent(blockWindow_);
    Register(blockWindow_, &FloatingDisplayWindow::BlockWindowProc);
  }
  // A rectangle wholly outside the work area becomes empty here, and the opening is refused below.
  const Rect area = ClientToScreenRect(owner, rect).Intersection(GetWorkArea());
  displayWindow_ = CreatePopup(blockWindow_ != kNoWindow ? blockWindow_ : owner, area, "Skyframe Display");
  component_ = component;
  Register(displayWindow_, &FloatingDisplayWindow::DisplayWindowProc);

  // Scenes hear of an opening that is refused, too.
  HostEvent begin(HostEventCode::ModalBegin);
  Send(begin);
  // The component may have closed the display while it handled ModalBegin, so the window is tested
  // only now.
  if (!inFront || displayWindow_ == kNoWindow || area.IsEmpty()) {
    Destroy();
    return false;
  }
  // Not before now, since this takes the foreground.
  WindowSetTopmost(blockWindow_ != kNoWindow ? blockWindow_ : displayWindow_);
  return true;
}

void FloatingDisplayWindow::Register(WindowHandle window, Procedure procedure) {
  const auto callback = [this, procedure](WindowHandle, WindowEventKind kind, WindowEvent& event) -> uint8_t {
    if (kind == WindowEventKind::Registered || kind == WindowEventKind::Unregistered) return 0;
    // The component owns this object, and the procedure may lead to Destroy, which drops
    // component_. Without a second reference the object could vanish while its own method runs.
    const ComPtr<IHostedComponent> keepAlive = component_;
    return (this->*procedure)(event);
  };
  WindowRegistry::Get()->Register({.window = window, .callback = callback});
}

void FloatingDisplayWindow::Destroy() {
  // Hide reads the window members, so it has to run before they are cleared. They are cleared
  // before any outside call, so a nested Destroy finds nothing left to do. ModalEnd goes out last,
  // through the local reference, and not at all if no component was held.
  Hide();
  const ComPtr<IHostedComponent> component = std::move(component_);
  const WindowHandle display = std::exchange(displayWindow_, kNoWindow);
  const WindowHandle block = std::exchange(blockWindow_, kNoWindow);
  left_.down = right_.down = false;
  if (std::exchange(registered_, false)) {
    DestroyPopup(display);
    DestroyPopup(block);
    WindowRegistry::Release();
  }

  HostEvent end(HostEventCode::ModalEnd);
  if (component) component->HandleEvent(end);
}

bool FloatingDisplayWindow::Show() const {
  WindowShow(blockWindow_, /*activate=*/false);
  return WindowShow(displayWindow_);
}

bool FloatingDisplayWindow::Hide() const {
  WindowHide(blockWindow_);
  return WindowHide(displayWindow_);
}

// ---- Messages

bool FloatingDisplayWindow::DisplayWindowProc(const WindowEvent& windowEvent) {
  if (!component_) return true;

  const WindowEventData& data = windowEvent.data;
  HostEvent event;
  event.SetFromWindowMessage(windowEvent.message);
  std::optional<WindowDC> context;
  bool handled = false;

  switch (data.kind) {
    using enum WindowEventKind;
    case LeftButtonDown:
    case RightButtonDown:
      Press(data.kind == LeftButtonDown ? left_ : right_, event);
      handled = true;
      break;
    case LeftButtonUp:
    // A release without a press before it is answered as unhandled, but the event is still sent on
    // below.
    case RightButtonUp: handled = std::exchange((data.kind == LeftButtonUp ? left_ : right_).down, false); break;
    case Close:
    case Deactivated: AskToClose(); break;
    case Other:
      if (windowEvent.message.id == MessageId::EraseBackground) return true;
      break;
    case KeyDown:
      // Swallowed: Alt+F4 neither reaches the component nor closes the display from here.
      if (data.virtualKey == VirtualKey::F4 && data.alt) return true;
      break;
    case Paint:
      PaintWhatLiesBehind(data);
      // The event only points to the context, which therefore lives outside the switch, until Send
      // has returned.
      event.paintContext = &context.emplace(data.window);
      event.rect = data.rect;
      break;
    default:
      ReleaseIfLetGo(left_);
      ReleaseIfLetGo(right_);
      break;
  }
  // AskToClose or a release sent above may have destroyed the window; then the event is dropped.
  if (displayWindow_ == data.window) Send(event);
  return handled;
}

bool FloatingDisplayWindow::BlockWindowProc(const WindowEvent& event) {
  switch (event.data.kind) {
    using enum WindowEventKind;
    case Other: return event.message.id == MessageId::EraseBackground;
    case Close:
    case LeftButtonDown:
    case RightButtonDown:
    case LeftButtonUp:
    case RightButtonUp:
      if (displayWindow_ == kNoWindow) return false;
      AskToClose();
      return true;
    default: return false;
  }
}

void FloatingDisplayWindow::Press(Button& button, HostEvent& event) {
  // A second press without a release between them gets one made up, at the new press's position:
  // down, down reaches the component as down, up, down.
  if (std::exchange(button.down, false)) {
    event.code = button.release;
    Send(event);
    event.code = button.press;
  }
  // The release just sent may have closed the display, and then no button may stay down.
  button.down = displayWindow_ != kNoWindow;
}

/// A button that was let go outside the display sent it no message.
void FloatingDisplayWindow::ReleaseIfLetGo(Button& button) {
  if (!button.down || IsMouseButtonDown(button.which)) return;
  // Cleared before Send, so that a message arriving during that call does not release the button
  // twice.
  button.down = false;

  const Point pointer = GetCursorPoint(displayWindow_);
  HostEvent release(button.release);
  release.x = pointer.x;
  release.y = pointer.y;
  Send(release);
}

void FloatingDisplayWindow::PaintWhatLiesBehind(const WindowEventData& paint) const {
  const WindowDC window(paint.window), owner(owner_);
  const PixelCanvas canvas{.clipRect = paint.rect};
  canvas.FillRect(window.Surface(), paint.rect, surroundColor_);
  // With the owner's client origin at 100, 100 on the screen and the display's at 300, 150, an
  // owner of 800 by 600 lands at -200, -50, 600, 550. The canvas clips that to the painted part.
  const Rect ownerArea = ScreenToClientRect(paint.window, ClientToScreenRect(owner_, GetWindowArea(owner_)));
  canvas.Blit(window.Surface(), ownerArea, owner.Surface(), {});
}

void FloatingDisplayWindow::Send(HostEvent& event) const {
  if (const ComPtr<IHostedComponent> component = component_) component->HandleEvent(event);
}

void FloatingDisplayWindow::AskToClose() const {
  // Zero asks for closing. Calling Destroy here instead would skip FloatingDisplay::Close, which
  // restores the component's rectangle and the scene's values.
  int32_t open = 0;
  if (const ComPtr<IMessageHandler> handler = Query<IMessageHandler>(component_)) {
    handler->HandleMessage(nullptr, MessageKind::SetInteger, dioramix_parameter::kFloating, &open);
  }
}

}  // namespace dioramix
