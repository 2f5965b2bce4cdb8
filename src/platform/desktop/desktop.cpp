#include "platform/desktop/desktop.h"

#include <SDL.h>

#include <memory>
#include <string_view>

#include "platform/desktop/sdl_display.h"
#include "platform/desktop/sdl_sound.h"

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

}  // namespace
}  // namespace dioramix

dioramix::Desktop* DioramixConnectDesktop(std::string& reason) {
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    reason = SDL_GetError();
    SDL_Quit();
    return nullptr;
  }

  // Where there is no display, SDL falls back on one that nobody can see.
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  if ((driver == "offscreen" || driver == "dummy") && !SDL_GetHint(SDL_HINT_VIDEODRIVER)) {
    reason = "neither X11 nor Wayland answers";
    SDL_Quit();
    return nullptr;
  }

  // X11 takes pixels directly, which spares loading a GPU driver only to copy them.
  if (driver == "x11") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return new dioramix::SdlDesktop;
}
