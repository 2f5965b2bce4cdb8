#include "platform/desktop/desktop.h"

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/desktop/sdl_display.h"
#include "platform/desktop/sdl_sound.h"
#include "platform/desktop/x11_lost_windows.h"

namespace dioramix {
namespace {

class SdlDesktop : public Desktop {
 public:
  SdlDesktop() {
    SetDisplayBackend(&backends_->display);
    SetSoundOutput(&backends_->sound);
  }

  ~SdlDesktop() override {
    SetSoundOutput(nullptr);
    SetDisplayBackend(nullptr);
    backends_.reset();
    SDL_Quit();
  }

 private:
  struct Backends {
    SdlDisplay display;
    SdlSound sound;
  };

  std::unique_ptr<Backends> backends_ = std::make_unique<Backends>();
};

/// libwayland finds the display's socket through these, and where it cannot even look it says so on standard error,
/// before the player can say that there is no display.
bool CanLookForWayland() {
  const auto isAbsolute = [](const char* variable) {
    const char* value = std::getenv(variable);
    return value && value[0] == '/';
  };
  return std::getenv("WAYLAND_SOCKET") || isAbsolute("WAYLAND_DISPLAY") || isAbsolute("XDG_RUNTIME_DIR");
}

/// Every video driver but Wayland's, in SDL's own order.
std::string DriversWithoutWayland() {
  std::string drivers;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string_view driver = SDL_GetVideoDriver(i);
    if (driver != "wayland") drivers.append(drivers.empty() ? "" : ",").append(driver);
  }
  return drivers;
}

}  // namespace
}  // namespace dioramix

dioramix::Desktop* DioramixConnectDesktop(std::string& reason) {
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // The user's choice of driver, from the environment, stands.
  const bool driverChosen = SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr;
  const bool waylandSkipped = !driverChosen && !dioramix::CanLookForWayland();
  if (waylandSkipped) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, dioramix::DriversWithoutWayland().c_str());
  }
  dioramix::x11_lost_windows::Start();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    reason = SDL_GetError();
    SDL_Quit();
    return nullptr;
  }

  // Where there is no display, SDL falls back on one that nobody can see.
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  if ((driver == "offscreen" || driver == "dummy") && !driverChosen) {
    reason = "neither X11 nor Wayland answers";
    if (waylandSkipped && std::getenv("WAYLAND_DISPLAY"))
      reason += " (for Wayland, XDG_RUNTIME_DIR must be an absolute path)";
    SDL_Quit();
    return nullptr;
  }

  // X11 takes pixels directly, which spares loading a GPU driver only to copy them.
  if (driver == "x11") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return new dioramix::SdlDesktop;
}
