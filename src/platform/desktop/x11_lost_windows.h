#pragma once

#include <SDL.h>

#include <cstdint>

namespace dioramix {

/// Windows that another program has destroyed under X11. Such a window is still ours until we destroy it too, and
/// every request on it meanwhile draws an error, which Xlib's default handler answers by ending the process. About the
/// windows watched here, an error only tells that the window has gone, as its DestroyNotify does.
///
/// Xlib has one error handler for the process, so there is one watch too. Everything runs on SDL's video thread.
namespace x11_lost_windows {

/// Before SDL starts its video. SDL hands each error on to the handler that it found, and puts that one back when it
/// quits, so errors that arrive as late as its last connection's close still meet the watch.
void Start();

/// The X window of `window`, now watched; 0 when SDL drives it other than through X11. SDL's event filter is the
/// watch's from then on.
///
/// A window stays watched for good: SDL also sends to it on a second connection, whose errors may come after the
/// window has been destroyed on the first.
uint64_t Watch(SDL_Window* window);

/// Whether the watched window has gone.
bool IsLost(uint64_t window);

}  // namespace x11_lost_windows
}  // namespace dioramix
