#include "platform/desktop/desktop.h"

#include <SDL.h>

#include <string_view>

#include "platform/desktop/sdl_display.h"
#include "platform/desktop/sdl_sound.h"

namespace dioramix {

struct Desktop::Backends {
  SdlDisplay display;
  SdlSound sound;
};

std::unique_ptr<Desktop> Desktop::Connect(std::string& reason) {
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
  return std::unique_ptr<Desktop>(new Desktop);
}

Desktop::Desktop() : backends_(std::make_unique<Backends>()) {
  SetDisplayBackend(&backends_->display);
  SetSoundOutput(&backends_->sound);
}

Desktop::~Desktop() {
  SetSoundOutput(nullptr);
  SetDisplayBackend(nullptr);
  backends_.reset();
  SDL_Quit();
}

}  // namespace dioramix
