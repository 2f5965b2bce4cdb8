#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>

#include "platform/display_backend.h"

namespace dioramix {

/// Mirrors the platform's top-level windows as SDL windows, and turns SDL's events into messages.
///
/// A window reaches the screen with its first picture. A transparent one, like the pane that catches clicks
/// around the floating display, stays off it and so hides nothing.
class SdlDisplay : public DisplayBackend {
 public:
  Rect GetScreenRect() const override;
  Rect GetWorkArea() const override;
  FrameMargins GetFrameMargins(WindowHandle window) const override;

  void OnWindowChanged(WindowHandle window, const WindowState& state) override;
  void OnWindowDestroyed(WindowHandle window) override;
  void OnForegroundChanged(WindowHandle window) override;
  void Present(WindowHandle window, const WindowPixels& pixels, const Rect& rect) override;

  void PumpEvents(uint32_t timeoutMilliseconds) override;
  bool HasPendingInput() override;

  void OnCursorChanged(const Cursor* cursor, bool visible) override;
  void WarpPointer(Point screenPoint) override;
  bool CapturePointer(bool capture) override;

 private:
  struct Free {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    void operator()(SDL_Cursor* cursor) const { SDL_FreeCursor(cursor); }
  };

  struct Mirror {
    std::unique_ptr<SDL_Window, Free> window;
    WindowState state;   ///< What the real window is known to have.
    uint64_t x11Id = 0;  ///< Watched for another program destroying it; 0 when not under X11.
    bool lost = false;   ///< Destroyed by another program, and being closed.
  };

  SDL_Window* Find(WindowHandle window) const;
  WindowHandle HandleOf(uint32_t sdlWindowId) const;
  SDL_Window* Open(WindowHandle window);

  void Translate(const SDL_Event& event);
  void TranslateWindowEvent(const SDL_WindowEvent& event);
  void TranslateButton(const SDL_MouseButtonEvent& event);
  void TranslateKey(const SDL_KeyboardEvent& event);
  void TranslateText(const SDL_TextInputEvent& event);
  bool PostMouse(uint32_t sdlWindowId, MessageId id, Point position, int32_t wheelDelta = 0);
  void FollowGeometry(WindowHandle window);
  void CloseLostWindows();

  std::map<WindowHandle, Mirror> windows_;
  /// One that was closed by a press, and stays for the release. Without that SDL would take the button to be held for
  /// good, and keep the pointer captured.
  std::unique_ptr<SDL_Window, Free> leaving_;
  std::unique_ptr<SDL_Cursor, Free> cursor_;
  Flags<MouseFlag> held_;
};

}  // namespace dioramix
