#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/dyn_array.h"
#include "foundation/flags.h"
#include "foundation/rect.h"
#include "platform/window_message.h"

// Windows live here, in memory; a `DisplayBackend` may mirror them on a real screen. They belong to one thread.
// For `WindowHandle::None` or a destroyed window an operation does nothing and answers false or an empty value, unless
// it says otherwise.

namespace dioramix {

enum class WindowStyle : uint32_t {
  MaximizeBox = 0x00010000,
  MinimizeBox = 0x00020000,
  ThickFrame = 0x00040000,  ///< The user can resize the window.
  SystemMenu = 0x00080000,
  VerticalScroll = 0x00200000,
  DialogFrame = 0x00400000,
  Border = 0x00800000,
  Caption = Border | DialogFrame,  ///< Test it with `HasAll`.
  ClipChildren = 0x02000000,
  ClipSiblings = 0x04000000,
  Disabled = 0x08000000,  ///< The window takes no input.
  Child = 0x40000000,     ///< It lies inside its parent and is placed in the parent's client coordinates.
  Popup = 0x80000000,
};

/// A window as its creator describes it and as it stands now.
struct WindowState {
  /// The window that this one lies in (a child) or that owns it (any other), and with which it is destroyed.
  WindowHandle parent = WindowHandle::None;
  Flags<WindowStyle> style;
  /// The client area: in screen coordinates, or for a child in its parent's client coordinates.
  Rect area;
  std::string title;
  bool visible = false;
  bool topmost = false;
  bool acceptsFiles = false;
  bool transparent = false;  ///< It is there for input alone: its pixels never reach the screen.
};

/// The picture in a client area: rows of 0x00RRGGBB from the top down, without padding. The top byte is ignored.
struct WindowPixels {
  int32_t width = 0;
  int32_t height = 0;
  DynArray<uint32_t> data;
};

/// The thickness of a window's frame on each side.
struct FrameMargins {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  constexpr Rect AddTo(const Rect& client) const { return client.Moved(-left, -top, right, bottom); }
  constexpr Rect RemoveFrom(const Rect& frame) const { return frame.Moved(left, top, -right, -bottom); }
};

// Lifetime and relations.

/// A visible window comes to the foreground. `None` when the parent named does not exist.
WindowHandle WindowCreate(WindowState state, WindowProcedure procedure = {});
/// Destroys the windows that it is the parent of, then sends it `Destroy`.
bool WindowDestroy(WindowHandle window);
/// Null when the window does not exist. Valid until it is destroyed.
const WindowState* GetWindowState(WindowHandle window);
/// Every window, the oldest first.
std::vector<WindowHandle> GetAllWindows();
WindowHandle GetWindowParent(WindowHandle window);
/// The newest window of style `Child` in this one.
WindowHandle GetTopChildWindow(WindowHandle window);

WindowHandle GetForegroundWindow();
/// Sends `Deactivate` and `KillFocus` to the old window, then `Activate` and `SetFocus` to the new one. A child stands
/// for its top-level window; `None` says that another application is in front.
void SetForegroundWindow(WindowHandle window);

// State.

bool WindowShow(WindowHandle window, bool activate = true);
/// A hidden window hands the foreground to its nearest visible ancestor, and is not told.
bool WindowHide(WindowHandle window);
/// Also shows the window.
bool WindowSetTopmost(WindowHandle window);
bool WindowSetTransparent(WindowHandle window);
bool WindowEnable(WindowHandle window);
bool WindowDisable(WindowHandle window);
bool WindowIsEnabled(WindowHandle window);
bool WindowSetTitle(WindowHandle window, std::string_view title);
bool WindowAcceptFiles(WindowHandle window, bool accept);

// Geometry. A change of size invalidates the window and sends it `Resized`.

/// In the window's own client coordinates. `None` gives the screen.
Rect GetWindowArea(WindowHandle window, bool withFrame = false);
FrameMargins GetWindowFrameMargins(WindowHandle window);
/// `area` is as in `WindowState`; so are the coordinates of `frame` and `frameTopLeft` below.
bool WindowSetClientRect(WindowHandle window, const Rect& area);
bool WindowSetRect(WindowHandle window, const Rect& frame);
bool WindowMoveTo(WindowHandle window, Point frameTopLeft);
bool WindowSetClientSize(WindowHandle window, int32_t width, int32_t height);

// Without a window these answer their argument. Rectangles come back with their corners in order.
[[nodiscard]] Point ClientToScreenPoint(WindowHandle window, Point point);
[[nodiscard]] Point ScreenToClientPoint(WindowHandle window, Point point);
[[nodiscard]] Rect ClientToScreenRect(WindowHandle window, const Rect& rect);
[[nodiscard]] Rect ScreenToClientRect(WindowHandle window, const Rect& rect);
/// The pointer in the window's client coordinates, or without a window in the screen's.
Point GetCursorPoint(WindowHandle window);

// Painting: invalidate; on `Paint`, take the invalid area, draw into the pixels, and present them.

bool WindowInvalidate(WindowHandle window);
/// `rect` is clipped to the client area. With `None`, it is in screen coordinates and applies to every window.
bool WindowInvalidateRect(WindowHandle window, const Rect& rect);
/// The bounds of all that was invalidated; empty when nothing was.
Rect GetInvalidArea(WindowHandle window);
/// The same, and leaves the window valid.
Rect TakeInvalidArea(WindowHandle window);
/// Sends `Paint` now if the window is visible and has an invalid area.
void WindowUpdate(WindowHandle window);

/// Black at first; null when memory runs out. A resized window moves on to a new picture, which starts as a copy of
/// the old one, so pixels that somebody still holds stay safe to draw into.
std::shared_ptr<WindowPixels> GetWindowPixels(WindowHandle window);
/// Puts that part of the pixels on the screen.
bool WindowPresent(WindowHandle window, const Rect& rect);

}  // namespace dioramix
