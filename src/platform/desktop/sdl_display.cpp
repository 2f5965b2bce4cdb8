/*
 * Keeps an SDL window for each visible top-level window that has been presented, and carries
 * traffic both ways. State changes are compared with the copy in windows_, so that only
 * differences reach SDL, while pixels arrive through Present, which also creates the SDL window on
 * first use. In the other direction PumpEvents drains SDL's queue through Translate, whose helpers
 * turn SDL window ids back into handles and post messages. held_ carries the buttons and modifiers
 * from one event to the next.
 */
#include "platform/desktop/sdl_display.h"

#include <string_view>
#include <utility>
#include <vector>

#include "foundation/numeric.h"
#include "platform/desktop/sdl_keys.h"
#include "platform/desktop/x11_lost_windows.h"

namespace dioramix {
namespace {

constexpr int kPrimaryDisplay = 0;

Rect ToRect(const SDL_Rect& r) { return Rect::FromSize(r.w, r.h).Translated(r.x, r.y); }

/// A window stays above the one that owns it.
bool IsTopmost(const WindowState& state) {
  // The recursion climbs the chain of parents and ends at a topmost window or where GetWindowState
  // answers null, so the chain must hold no cycle.
  const WindowState* owner = GetWindowState(state.parent);
  return state.topmost || (owner && IsTopmost(*owner));
}

/// Keys that type a control character, for which SDL reports no text.
bool TypesItsCode(VirtualKey key) {
  using enum VirtualKey;
  return key == Backspace || key == Tab || key == Return || key == Escape;
}

// Used at creation only. SDL_WINDOW_HIDDEN is not among the flags, so SDL_CreateWindow shows the
// window at once.
uint32_t WindowFlagsOf(const WindowState& state) {
  uint32_t flags = 0;
  if (!state.style.HasAll(WindowStyle::Caption)) flags |= SDL_WINDOW_BORDERLESS;
  if (state.style.Has(WindowStyle::ThickFrame)) flags |= SDL_WINDOW_RESIZABLE;
  if (state.style.Has(WindowStyle::Popup)) flags |= SDL_WINDOW_SKIP_TASKBAR;
  if (IsTopmost(state)) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  return flags;
}

// The null check matters: SDL_GetMouseFocus is null too while the pointer is over none of our
// windows, and the two would then compare equal.
bool IsBeingPressed(SDL_Window* window) {
  return window && window == SDL_GetMouseFocus() && SDL_GetMouseState(nullptr, nullptr) != 0;
}

/// Whether the next event is another move of the pointer, which makes the one in hand stale.
bool IsMotionNext() {
  // Peeking leaves the event on the queue and takes in no new ones. The range covers all types so
  // that order is kept: with a move, a press and a move queued, the first move is still posted,
  // since a press follows it.
  SDL_Event next;
  return SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 && next.type == SDL_MOUSEMOTION;
}

/// SDL has black where both of its bits are set, white where only the mask's is, and inverts where only the data's is.
SDL_Cursor* MakeCursor(const Cursor& cursor) {
  // xorMask is read at each index of andMask, so it must be at least as long.
  std::vector<uint8_t> data(cursor.andMask.size());
  std::vector<uint8_t> mask(cursor.andMask.size());
  for (size_t i = 0; i < data.size(); ++i) {
    // Per bit, and/xor 0/0 gives mask 1, data 1 (black); 0/1 gives mask 1, data 0 (white); 1/0
    // gives 0 and 0 (transparent); 1/1 gives mask 0, data 1 (inverted).
    mask[i] = ~cursor.andMask[i];
    data[i] = ~(cursor.andMask[i] ^ cursor.xorMask[i]);
  }
  // SDL wants a width that is a multiple of 8: 20 becomes (20 + 7) / 8 * 8 = 24. It reads the rows
  // without padding, so the masks must be packed to that width.
  return SDL_CreateCursor(data.data(), mask.data(), (cursor.width + 7) / 8 * 8, cursor.height, cursor.hotSpot.x,
                          cursor.hotSpot.y);
}

}  // namespace

// ---- The screen and its windows

Rect SdlDisplay::GetScreenRect() const {
  SDL_Rect bounds;
  // If SDL cannot tell, the headless back end's fixed size stands in.
  return SDL_GetDisplayBounds(kPrimaryDisplay, &bounds) == 0 ? ToRect(bounds) : DisplayBackend::GetScreenRect();
}

Rect SdlDisplay::GetWorkArea() const {
  SDL_Rect bounds;
  return SDL_GetDisplayUsableBounds(kPrimaryDisplay, &bounds) == 0 ? ToRect(bounds) : GetScreenRect();
}

FrameMargins SdlDisplay::GetFrameMargins(WindowHandle window) const {
  // Before the first Present there is no SDL window to ask, and the margins keep their defaults.
  // SDL's order is top, left, bottom, right.
  FrameMargins margins;
  if (SDL_Window* real = Find(window))
    SDL_GetWindowBordersSize(real, &margins.top, &margins.left, &margins.bottom, &margins.right);
  return margins;
}

// Looks up without operator[], which would add an empty entry; Present takes the mere presence of
// an entry to mean that the window is not new.
SDL_Window* SdlDisplay::Find(WindowHandle window) const {
  const auto found = windows_.find(window);
  return found == windows_.end() ? nullptr : found->second.window.get();
}

// Answers None for a window that is no longer mirrored. That includes the one in leaving_, whose
// last events therefore find no handle.
WindowHandle SdlDisplay::HandleOf(uint32_t sdlWindowId) const {
  for (const auto& [handle, mirror] : windows_) {
    if (SDL_GetWindowID(mirror.window.get()) == sdlWindowId) return handle;
  }
  return WindowHandle::None;
}

SDL_Window* SdlDisplay::Open(WindowHandle window) {
  if (SDL_Window* real = Find(window)) return real;
  const WindowState* state = GetWindowState(window);
  if (!state || !state->visible || state->style.Has(WindowStyle::Child)) return nullptr;

  const Rect& area = state->area;
  SDL_Window* real =
      SDL_CreateWindow(state->title.c_str(), area.left, area.top, area.Width(), area.Height(), WindowFlagsOf(*state));
  // Nothing has been recorded yet, so the next Present tries again.
  if (!real) return nullptr;
  // The state stored here is what OnWindowChanged compares with. The entry must exist before
  // OnForegroundChanged is called below, as that finds the window through it.
  windows_[window] = {std::unique_ptr<SDL_Window, Free>(real), *state, x11_lost_windows::Watch(real)};
  // A window manager may leave the keyboard with the owner of a popup.
  if (state->parent != WindowHandle::None && window == GetForegroundWindow()) OnForegroundChanged(window);
  return real;
}

void SdlDisplay::OnWindowChanged(WindowHandle window, const WindowState& state) {
  SDL_Window* real = Find(window);
  // Changes before the first Present need no record, because Open reads the state of that moment.
  if (!real) return;

  const WindowState old = std::exchange(windows_[window].state, state);
  if (state.title != old.title) SDL_SetWindowTitle(real, state.title.c_str());
  if (state.topmost != old.topmost) SDL_SetWindowAlwaysOnTop(real, state.topmost ? SDL_TRUE : SDL_FALSE);
  if (state.area != old.area) {
    SDL_SetWindowPosition(real, state.area.left, state.area.top);
    SDL_SetWindowSize(real, state.area.Width(), state.area.Height());
  }
  if (state.visible && !old.visible) SDL_ShowWindow(real);
  if (!state.visible && old.visible && !IsBeingPressed(real)) SDL_HideWindow(real);
}

void SdlDisplay::OnWindowDestroyed(WindowHandle window) {
  // IsBeingPressed is false for a window without an entry, so operator[] adds none here. The SDL
  // window has to be moved out before the erase, which would destroy it at once.
  if (IsBeingPressed(Find(window))) leaving_ = std::move(windows_[window].window);
  windows_.erase(window);
}

void SdlDisplay::OnForegroundChanged(WindowHandle window) {
  SDL_Window* real = Find(window);
  // This also ends a round trip: when SDL reports a gained focus and SetForegroundWindow leads
  // back here, the window already has the keyboard.
  if (!real || real == SDL_GetKeyboardFocus()) return;
  SDL_RaiseWindow(real);
  SDL_SetWindowInputFocus(real);  // Without a window manager, nobody else would.
}

void SdlDisplay::Present(WindowHandle window, const WindowPixels& pixels, const Rect& rect) {
  const auto found = windows_.find(window);
  // A lost window keeps its entry until OnWindowDestroyed; its pictures are dropped meanwhile, not
  // sent to an X window that is gone.
  if (found != windows_.end() && found->second.lost) return;
  // Must be settled before Open, which adds the entry. A new window has shown nothing yet, so it
  // gets the whole picture instead of `rect`.
  const bool isNew = found == windows_.end();
  SDL_Window* real = Open(window);
  // Fetched on each call, since a resize makes SDL's earlier surface invalid.
  SDL_Surface* surface = real ? SDL_GetWindowSurface(real) : nullptr;
  if (!surface) return;

  // The real window may already have another size than the picture.
  Rect area = isNew ? Rect::FromSize(pixels.width, pixels.height) : rect;
  // Cuts `area` down in place: a picture of 320 by 200 on a surface of 300 by 200 is copied as 300
  // by 200.
  if (!area.Intersect(Rect::FromSize(surface->w, surface->h))) return;

  // Source and target start at the same pixel but count differently: pitch is in bytes and may
  // include padding, pixels.width is in pixels. At left 10, top 2 and width 320, the source starts
  // at pixel 2 * 320 + 10 = 650.
  auto* target = static_cast<uint8_t*>(surface->pixels) + ptrdiff_t{area.top} * surface->pitch +
                 area.left * surface->format->BytesPerPixel;
  SDL_ConvertPixels(area.Width(), area.Height(), SDL_PIXELFORMAT_XRGB8888,
                    &pixels.data[area.top * pixels.width + area.left],
                    pixels.width * static_cast<int>(sizeof(uint32_t)), surface->format->format, target, surface->pitch);
  const SDL_Rect updated{area.left, area.top, area.Width(), area.Height()};
  SDL_UpdateWindowSurfaceRects(real, &updated, 1);
}

// ---- Events

void SdlDisplay::PumpEvents(uint32_t timeoutMilliseconds) {
  // Asked before the queue is drained but acted on afterwards, so that a release still on its way
  // is taken in while its window exists. A button let go during the loop is noticed by the next
  // call.
  const bool released = leaving_ && SDL_GetGlobalMouseState(nullptr, nullptr) == 0;
  SDL_Event event;
  // Only the first event is waited for. SDL takes a signed timeout, in which -1 means to wait
  // without end, so a large unsigned value must not wrap around.
  for (bool more = SDL_WaitEventTimeout(&event, Saturate(timeoutMilliseconds)); more; more = SDL_PollEvent(&event)) {
    Translate(event);
  }
  if (released) leaving_.reset();
  // Comes after the loop because X errors and DestroyNotify are noted while SDL takes in events.
  CloseLostWindows();
}

bool SdlDisplay::HasPendingInput() {
  SDL_PumpEvents();
  // Relies on SDL's numbering, where motion, button down and button up follow each other and the
  // wheel comes next, just outside the range.
  return SDL_HasEvents(SDL_KEYDOWN, SDL_KEYUP) || SDL_HasEvents(SDL_MOUSEMOTION, SDL_MOUSEBUTTONUP);
}

void SdlDisplay::Translate(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // Iterates over windows_, so posting must not destroy a window on the spot:
      // OnWindowDestroyed would erase the entry in use.
      for (const auto& entry : windows_) PostWindowMessage({.window = entry.first, .id = MessageId::Close});
      break;
    case SDL_WINDOWEVENT: TranslateWindowEvent(event.window); break;
    case SDL_MOUSEMOTION:
      if (!IsMotionNext()) PostMouse(event.motion.windowID, MessageId::MouseMove, {event.motion.x, event.motion.y});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: TranslateButton(event.button); break;
    case SDL_MOUSEWHEEL:
      PostMouse(event.wheel.windowID, MessageId::MouseWheel, {event.wheel.mouseX, event.wheel.mouseY},
                Round(event.wheel.preciseY * kWheelNotch));
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: TranslateKey(event.key); break;
    case SDL_TEXTINPUT: TranslateText(event.text); break;
    case SDL_DROPFILE:
      PostWindowMessage(
          {.window = HandleOf(event.drop.windowID), .id = MessageId::DropFiles, .files = {event.drop.file}});
      [[fallthrough]];
    // SDL leaves a drop's string to the program to free, for files and text alike, so a message
    // must not keep the pointer.
    case SDL_DROPTEXT: SDL_free(event.drop.file); break;
    default: break;
  }
}

void SdlDisplay::TranslateWindowEvent(const SDL_WindowEvent& event) {
  const WindowHandle window = HandleOf(event.windowID);
  // Past this check the window has an entry, which FollowGeometry needs when it indexes windows_
  // and passes Find's answer to SDL.
  if (window == WindowHandle::None) return;

  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: PostWindowMessage({.window = window, .id = MessageId::Close}); break;
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_SIZE_CHANGED: FollowGeometry(window); break;
    // The picture is still there, and painting it anew would restart its refinement.
    case SDL_WINDOWEVENT_EXPOSED: WindowPresent(window, GetWindowArea(window)); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      // The event may be stale when it is read; if the keyboard has moved on since, this gain is
      // ignored.
      if (SDL_GetKeyboardFocus() == Find(window)) SetForegroundWindow(window);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // When the focus passes between two of our windows, SDL still names one of them, and the
      // gain event makes the switch instead.
      if (window == GetForegroundWindow() && !SDL_GetKeyboardFocus()) SetForegroundWindow(WindowHandle::None);
      break;
    default: break;
  }
}

/// A window that another program destroyed is closed, as if by its user.
void SdlDisplay::CloseLostWindows() {
  for (auto& [window, mirror] : windows_) {
    if (mirror.lost || !x11_lost_windows::IsLost(mirror.x11Id)) continue;
    // Keeps Close from being posted again at each later PumpEvents.
    mirror.lost = true;
    PostWindowMessage({.window = window, .id = MessageId::Close});
  }
}

void SdlDisplay::FollowGeometry(WindowHandle window) {
  SDL_Rect area;
  SDL_GetWindowPosition(Find(window), &area.x, &area.y);
  SDL_GetWindowSize(Find(window), &area.w, &area.h);
  // Recorded first, so that if WindowSetClientRect leads to OnWindowChanged, that finds no
  // difference in area and does not move the window the user is dragging.
  windows_[window].state.area = ToRect(area);
  WindowSetClientRect(window, ToRect(area));
}

void SdlDisplay::TranslateButton(const SDL_MouseButtonEvent& event) {
  const bool left = event.button == SDL_BUTTON_LEFT;
  if (!left && event.button != SDL_BUTTON_RIGHT) return;

  const bool down = event.state == SDL_PRESSED;
  // Updated before the message is built: LeftButtonDown already carries the LeftButton flag, and
  // LeftButtonUp no longer does.
  held_.Set(left ? MouseFlag::LeftButton : MouseFlag::RightButton, down);
  if (down) SetForegroundWindow(HandleOf(event.windowID));
  const MessageId id = left ? (down ? MessageId::LeftButtonDown : MessageId::LeftButtonUp)
                            : (down ? MessageId::RightButtonDown : MessageId::RightButtonUp);
  // As with keys, a release counts even if its window is gone.
  if (!PostMouse(event.windowID, id, {event.x, event.y}) && !down) {
    SetMouseButtonDown(left ? MouseButton::Primary : MouseButton::Secondary, false);
  }
}

bool SdlDisplay::PostMouse(uint32_t sdlWindowId, MessageId id, Point position, int32_t wheelDelta) {
  return PostWindowMessage(
      {.window = HandleOf(sdlWindowId), .id = id, .position = position, .mouseFlags = held_, .wheelDelta = wheelDelta});
}

void SdlDisplay::TranslateKey(const SDL_KeyboardEvent& event) {
  // Done before unmapped keys are dropped, so that mouse messages carry the modifiers whichever
  // key reported them.
  held_.Set(MouseFlag::Shift, event.keysym.mod & KMOD_SHIFT);
  held_.Set(MouseFlag::Control, event.keysym.mod & KMOD_CTRL);
  const VirtualKey key = ToVirtualKey(event.keysym.sym);
  if (key == VirtualKey::None) return;

  const bool down = event.state == SDL_PRESSED;
  const MessageId id = event.keysym.mod & KMOD_ALT ? (down ? MessageId::SystemKeyDown : MessageId::SystemKeyUp)
                                                   : (down ? MessageId::KeyDown : MessageId::KeyUp);
  // A release must arrive even if its window has just lost the keyboard, or the key would stay held.
  const WindowHandle window = HandleOf(event.windowID);
  if (!PostWindowMessage({.window = window, .id = id, .key = static_cast<uint32_t>(key)}) && !down)
    SetKeyDown(key, false);
  // With Alt held the id is SystemKeyDown, so Alt+Return types no character.
  if (id == MessageId::KeyDown && TypesItsCode(key)) {
    PostWindowMessage({.window = window, .id = MessageId::Char, .key = static_cast<uint32_t>(key)});
  }
}

void SdlDisplay::TranslateText(const SDL_TextInputEvent& event) {
  // The length includes the terminating zero, which becomes the 32-bit zero that ends the loop:
  // the bytes C3 A9 00 yield one Char of 0xE9. A failed conversion gives null and posts nothing.
  const std::unique_ptr<uint32_t, decltype(&SDL_free)> characters(
      reinterpret_cast<uint32_t*>(SDL_iconv_string("UTF-32LE", "UTF-8", event.text, SDL_strlen(event.text) + 1)),
      SDL_free);
  for (const uint32_t* c = characters.get(); c && *c; ++c) {
    PostWindowMessage({.window = HandleOf(event.windowID), .id = MessageId::Char, .key = *c});
  }
}

// ---- The pointer

void SdlDisplay::OnCursorChanged(const Cursor* cursor, bool visible) {
  std::unique_ptr<SDL_Cursor, Free> next(cursor ? MakeCursor(*cursor) : nullptr);
  // cursor_ still owns the old cursor here; it is freed by the move below, once SDL has stopped
  // using it.
  SDL_SetCursor(next ? next.get() : SDL_GetDefaultCursor());
  cursor_ = std::move(next);
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SdlDisplay::WarpPointer(Point screenPoint) {
  const WindowHandle window = GetForegroundWindow();
  // Does nothing unless the foreground window has an SDL window. The flush has to precede the
  // warp, which may queue a move of its own.
  if (SDL_Window* real = Find(window)) {
    const Point client = ScreenToClientPoint(window, screenPoint);
    SDL_FlushEvent(SDL_MOUSEMOTION);  // Those were made before the jump.
    SDL_WarpMouseInWindow(real, client.x, client.y);
  }
}

bool SdlDisplay::CapturePointer(bool /*capture*/) {
  // SDL captures by itself while a button is held. Only X11 also lets a program move the pointer back.
  return std::string_view(SDL_GetCurrentVideoDriver()) == "x11";
}

}  // namespace dioramix
