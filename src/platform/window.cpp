#include "platform/window.h"

#include <algorithm>
#include <map>
#include <utility>

#include "platform/display_backend.h"
#include "platform/screen.h"

// A window's procedure may destroy any window, so no `Window*` is used after a message has been sent.

namespace dioramix {
namespace {

struct Window {
  WindowState state;
  WindowProcedure procedure;
  Rect invalid;
  std::shared_ptr<WindowPixels> pixels;
  bool dying = false;

  bool IsChild() const { return state.style.Has(WindowStyle::Child) && state.parent != WindowHandle::None; }
  Rect Client() const { return Rect::FromSize(state.area.Width(), state.area.Height()); }
};

std::map<WindowHandle, Window> windows;
uint32_t lastHandle = 0;
WindowHandle foreground = WindowHandle::None;

Window* Find(WindowHandle handle) {
  const auto found = windows.find(handle);
  return found == windows.end() ? nullptr : &found->second;
}

void Send(WindowHandle handle, MessageId id) {
  WindowMessage message{handle, id};
  SendWindowMessage(message);
}

template <class Edit>
bool Change(WindowHandle handle, Edit edit) {
  Window* window = Find(handle);
  if (!window) return false;
  edit(window->state);
  GetDisplayBackend().OnWindowChanged(handle, window->state);
  return true;
}

WindowHandle TopLevelOf(WindowHandle handle) {
  const Window* window = Find(handle);
  if (!window) return WindowHandle::None;
  return window->IsChild() ? TopLevelOf(window->state.parent) : handle;
}

void GiveUpForeground(WindowHandle handle) {
  if (foreground != handle) return;
  WindowHandle heir = GetWindowParent(handle);
  while (Find(heir) && (!Find(heir)->state.visible || Find(heir)->dying)) heir = GetWindowParent(heir);
  foreground = WindowHandle::None;
  SetForegroundWindow(heir);
}

/// Where the client area starts on the screen.
Point OriginOf(WindowHandle handle) {
  const Window* window = Find(handle);
  if (!window) return {};
  const Point corner = window->state.area.TopLeft();
  return window->IsChild() ? ClientToScreenPoint(window->state.parent, corner) : corner;
}

/// A picture of the size of `client` that starts as a copy of `old`, if there is one.
std::shared_ptr<WindowPixels> MakePixels(const Rect& client, const WindowPixels* old) {
  auto pixels = std::make_shared<WindowPixels>();
  pixels->width = client.right;
  pixels->height = client.bottom;
  if (!pixels->data.SetCount(int64_t{pixels->width} * pixels->height)) return nullptr;
  for (ptrdiff_t y = 0; old && y < std::min(old->height, pixels->height); ++y) {
    std::copy_n(old->data.begin() + y * old->width, std::min(old->width, pixels->width),
                pixels->data.begin() + y * pixels->width);
  }
  return pixels;
}

/// An area that is inside out has no size.
Rect WithoutNegativeSize(const Rect& area) {
  return {area.left, area.top, std::max(area.left, area.right), std::max(area.top, area.bottom)};
}

}  // namespace

int32_t SendWindowMessage(WindowMessage& message) {
  const Window* window = Find(message.window);
  if (!window || !window->procedure) return 0;
  const WindowProcedure procedure = window->procedure;
  return procedure(message);
}

WindowHandle WindowCreate(WindowState state, WindowProcedure procedure) {
  const Window* parent = Find(state.parent);
  if (state.parent != WindowHandle::None && (!parent || parent->dying)) return WindowHandle::None;
  const WindowHandle handle{++lastHandle};
  const bool visible = std::exchange(state.visible, false);
  state.area = WithoutNegativeSize(state.area);
  windows[handle].procedure = std::move(procedure);
  Change(handle, [&](WindowState& initial) { initial = std::move(state); });
  if (visible) WindowShow(handle);
  return handle;
}

bool WindowDestroy(WindowHandle handle) {
  Window* window = Find(handle);
  if (!window || std::exchange(window->dying, true)) return false;
  for (const WindowHandle other : GetAllWindows()) {
    if (GetWindowParent(other) == handle) WindowDestroy(other);
  }
  Send(handle, MessageId::Destroy);
  GiveUpForeground(handle);
  const auto leaving = windows.extract(handle);  // What its procedure holds may use the other windows as it goes.
  GetDisplayBackend().OnWindowDestroyed(handle);
  return true;
}

const WindowState* GetWindowState(WindowHandle handle) {
  const Window* window = Find(handle);
  return window ? &window->state : nullptr;
}

std::vector<WindowHandle> GetAllWindows() {
  std::vector<WindowHandle> handles;
  handles.reserve(windows.size());
  for (const auto& [handle, window] : windows) handles.push_back(handle);
  return handles;
}

WindowHandle GetWindowParent(WindowHandle handle) {
  const Window* window = Find(handle);
  return window ? window->state.parent : WindowHandle::None;
}

WindowHandle GetTopChildWindow(WindowHandle handle) {
  const auto child = std::find_if(windows.rbegin(), windows.rend(), [&](const auto& entry) {
    return entry.second.IsChild() && entry.second.state.parent == handle;
  });
  return child == windows.rend() ? WindowHandle::None : child->first;
}

WindowHandle GetForegroundWindow() { return Find(foreground) ? foreground : WindowHandle::None; }

void SetForegroundWindow(WindowHandle handle) {
  handle = TopLevelOf(handle);
  const WindowHandle previous = std::exchange(foreground, handle);
  if (previous == handle) return;
  GetDisplayBackend().OnForegroundChanged(handle);
  Send(previous, MessageId::Deactivate);
  Send(previous, MessageId::KillFocus);
  for (const MessageId id : {MessageId::Activate, MessageId::SetFocus}) {
    if (foreground == handle) Send(handle, id);
  }
}

bool WindowShow(WindowHandle handle, bool activate) {
  const Window* window = Find(handle);
  if (!window) return false;
  if (!window->state.visible) {
    WindowInvalidate(handle);
    Change(handle, [](WindowState& state) { state.visible = true; });
  }
  if (activate && !window->IsChild()) SetForegroundWindow(handle);
  return true;
}

bool WindowHide(WindowHandle handle) {
  if (!Change(handle, [](WindowState& state) { state.visible = false; })) return false;
  GiveUpForeground(handle);
  return true;
}

bool WindowSetTopmost(WindowHandle handle) {
  return Change(handle, [](WindowState& state) { state.topmost = true; }) && WindowShow(handle);
}

bool WindowSetTransparent(WindowHandle handle) {
  return Change(handle, [](WindowState& state) { state.transparent = true; });
}

bool WindowEnable(WindowHandle handle) {
  return Change(handle, [](WindowState& state) { state.style.Clear(WindowStyle::Disabled); });
}

bool WindowDisable(WindowHandle handle) {
  return Change(handle, [](WindowState& state) { state.style.Set(WindowStyle::Disabled); });
}

bool WindowIsEnabled(WindowHandle handle) {
  const Window* window = Find(handle);
  return window && !window->state.style.Has(WindowStyle::Disabled);
}

bool WindowSetTitle(WindowHandle handle, std::string_view title) {
  return Change(handle, [&](WindowState& state) { state.title = title; });
}

bool WindowAcceptFiles(WindowHandle handle, bool accept) {
  return Change(handle, [&](WindowState& state) { state.acceptsFiles = accept; });
}

Rect GetWindowArea(WindowHandle handle, bool withFrame) {
  if (handle == WindowHandle::None) return GetScreenRect();
  const Window* window = Find(handle);
  if (!window) return {};
  return withFrame ? GetWindowFrameMargins(handle).AddTo(window->Client()) : window->Client();
}

FrameMargins GetWindowFrameMargins(WindowHandle handle) {
  return Find(handle) ? GetDisplayBackend().GetFrameMargins(handle) : FrameMargins{};
}

bool WindowSetClientRect(WindowHandle handle, const Rect& area) {
  Window* window = Find(handle);
  if (!window) return false;
  const Rect oldClient = window->Client();
  Change(handle, [&](WindowState& state) { state.area = WithoutNegativeSize(area); });
  if (window->Client() != oldClient) {
    window->invalid = window->Client();
    if (window->pixels) window->pixels = MakePixels(window->Client(), window->pixels.get());
    Send(handle, MessageId::Resized);
  }
  return true;
}

bool WindowSetRect(WindowHandle handle, const Rect& frame) {
  return WindowSetClientRect(handle, GetWindowFrameMargins(handle).RemoveFrom(frame));
}

bool WindowMoveTo(WindowHandle handle, Point frameTopLeft) {
  Rect frame = GetWindowArea(handle, true);
  frame.MoveToOrigin();
  return WindowSetRect(handle, frame.Translated(frameTopLeft.x, frameTopLeft.y));
}

bool WindowSetClientSize(WindowHandle handle, int32_t width, int32_t height) {
  const WindowState* state = GetWindowState(handle);
  return state &&
         WindowSetClientRect(handle, Rect::FromSize(width, height).Translated(state->area.left, state->area.top));
}

Point ClientToScreenPoint(WindowHandle handle, Point point) {
  const Point origin = OriginOf(handle);
  return {Saturate(int64_t{point.x} + origin.x), Saturate(int64_t{point.y} + origin.y)};
}

Point ScreenToClientPoint(WindowHandle handle, Point point) {
  const Point origin = OriginOf(handle);
  return {Saturate(int64_t{point.x} - origin.x), Saturate(int64_t{point.y} - origin.y)};
}

Rect ClientToScreenRect(WindowHandle handle, const Rect& rect) {
  if (!Find(handle)) return rect;
  return Rect::FromPoints(ClientToScreenPoint(handle, rect.TopLeft()), ClientToScreenPoint(handle, rect.BottomRight()));
}

Rect ScreenToClientRect(WindowHandle handle, const Rect& rect) {
  if (!Find(handle)) return rect;
  return Rect::FromPoints(ScreenToClientPoint(handle, rect.TopLeft()), ScreenToClientPoint(handle, rect.BottomRight()));
}

Point GetCursorPoint(WindowHandle handle) { return ScreenToClientPoint(handle, GetPointerPosition()); }

bool WindowInvalidate(WindowHandle handle) {
  return Find(handle) && WindowInvalidateRect(handle, GetWindowArea(handle));
}

bool WindowInvalidateRect(WindowHandle handle, const Rect& rect) {
  if (handle != WindowHandle::None && !Find(handle)) return false;
  Rect part = rect.Intersection(GetWindowArea(handle));
  if (part.IsEmpty()) return true;
  if (Window* window = Find(handle)) {
    if (!window->invalid.IsEmpty()) part.Union(window->invalid);
    window->invalid = part;
  } else {
    for (const WindowHandle each : GetAllWindows()) WindowInvalidateRect(each, ScreenToClientRect(each, part));
  }
  return true;
}

Rect GetInvalidArea(WindowHandle handle) {
  const Window* window = Find(handle);
  return window ? window->invalid : Rect{};
}

Rect TakeInvalidArea(WindowHandle handle) {
  Window* window = Find(handle);
  return window ? std::exchange(window->invalid, {}) : Rect{};
}

void WindowUpdate(WindowHandle handle) {
  const Window* window = Find(handle);
  if (window && window->state.visible && !window->invalid.IsEmpty()) Send(handle, MessageId::Paint);
}

std::shared_ptr<WindowPixels> GetWindowPixels(WindowHandle handle) {
  Window* window = Find(handle);
  if (!window) return nullptr;
  if (!window->pixels) window->pixels = MakePixels(window->Client(), nullptr);
  return window->pixels;
}

bool WindowPresent(WindowHandle handle, const Rect& rect) {
  if (const Window* window = Find(handle); window && window->state.transparent) return true;
  const std::shared_ptr<WindowPixels> pixels = GetWindowPixels(handle);
  if (!pixels) return false;
  const Rect part = rect.Intersection(GetWindowArea(handle));
  if (!part.IsEmpty()) GetDisplayBackend().Present(handle, *pixels, part);
  return true;
}

}  // namespace dioramix
