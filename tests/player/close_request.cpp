#include "close_request.h"

#include <gtest/gtest.h>

#include <memory>

// Last, and in this file alone: Xlib's macros, such as None, clash with other names.
#include <X11/Xlib.h>

namespace dioramix::testing {

void RequestClose(const std::string& display, const std::string& window) {
  const std::unique_ptr<Display, decltype(&XCloseDisplay)> connection(XOpenDisplay(display.c_str()), XCloseDisplay);
  ASSERT_NE(connection, nullptr) << display;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = std::stoul(window);
  event.xclient.message_type = XInternAtom(connection.get(), "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection.get(), "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  ASSERT_NE(XSendEvent(connection.get(), event.xclient.window, False, NoEventMask, &event), 0);
}

}  // namespace dioramix::testing
