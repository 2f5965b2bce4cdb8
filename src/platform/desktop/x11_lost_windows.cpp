#include "platform/desktop/x11_lost_windows.h"

#include <SDL_syswm.h>

#include <map>

namespace dioramix::x11_lost_windows {
namespace {

struct State {
  XErrorHandler previous = nullptr;  ///< Xlib's own, which ends the process.
  std::map<Window, bool> lost;       ///< Of each watched window.
};

State& TheState() {
  static State state;
  return state;
}

/// False for a window that is not watched.
bool MarkLost(Window window) {
  State& state = TheState();
  const auto found = state.lost.find(window);
  if (found == state.lost.end()) return false;
  found->second = true;
  return true;
}

/// Xlib allows no request in here, so the window is only marked.
int OnError(Display* display, XErrorEvent* error) {
  const bool isAboutAWindow = error->error_code == BadWindow || error->error_code == BadDrawable;
  if (isAboutAWindow && MarkLost(error->resourceid)) return 0;
  const XErrorHandler previous = TheState().previous;
  return previous ? previous(display, error) : 0;
}

void Note(const SDL_SysWMmsg& message) {
  if (message.subsystem == SDL_SYSWM_X11 && message.msg.x11.event.type == DestroyNotify)
    MarkLost(message.msg.x11.event.xdestroywindow.window);
}

/// Runs as SDL queues each event. The system's messages are taken here and kept off the queue, where they would stand
/// between the moves of the pointer that the display drops for the last one.
int SDLCALL TakeSystemMessage(void* /*unused*/, SDL_Event* event) {
  if (event->type != SDL_SYSWMEVENT) return 1;
  Note(*event->syswm.msg);
  return 0;
}

}  // namespace

void Start() {
  if (const XErrorHandler current = XSetErrorHandler(OnError); current != OnError) TheState().previous = current;
}

uint64_t Watch(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  SDL_SetEventFilter(TakeSystemMessage, nullptr);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);  // For DestroyNotify.
  TheState().lost[info.info.x11.window] = false;
  return info.info.x11.window;
}

bool IsLost(uint64_t window) {
  const State& state = TheState();
  const auto found = state.lost.find(window);
  return found != state.lost.end() && found->second;
}

}  // namespace dioramix::x11_lost_windows
