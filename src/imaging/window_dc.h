#pragma once

#include <memory>

#include "imaging/device_context.h"
#include "platform/screen.h"
#include "platform/window_message.h"

namespace dioramix {

struct WindowPixels;

/// The device context of a window's client area, for one job; `WindowPresent` then shows what was drawn. Without a
/// window it is the screen's context, which measures text and draws nothing.
class WindowDC : public DeviceContext {
 public:
  explicit WindowDC(WindowHandle window = WindowHandle::None);

 private:
  explicit WindowDC(std::shared_ptr<WindowPixels> pixels);

  std::shared_ptr<WindowPixels> pixels_;
};

/// The significant bits of the channels of the screen's pixels.
ChannelBits ProbeScreenPixelFormat();

}  // namespace dioramix
