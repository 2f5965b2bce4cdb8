#pragma once

#include <SDL_keycode.h>

#include "platform/input.h"

namespace dioramix {

/// None for a key that scenes have no code for.
VirtualKey ToVirtualKey(SDL_Keycode key);

}  // namespace dioramix
