/*
 * Builds device contexts over plain memory: a window's pixels, or one local pixel from which the
 * screen's channel bits are probed.
 */
#include "imaging/window_dc.h"

#include "platform/window.h"

namespace dioramix {
namespace {

SurfaceDesc Describe(WindowPixels* pixels) {
  SurfaceDesc surface;
  if (pixels) {
    const auto pitch = static_cast<uint32_t>(pixels->width * sizeof(uint32_t));
    surface.Init(pixels->data.data(), pitch, pixels->width, pixels->height, 32);
  }
  return surface;
}

}  // namespace

WindowDC::WindowDC(WindowHandle window) : WindowDC(GetWindowPixels(window)) {}

// The base is initialized before `pixels_`, so `Describe` reads the pointer before it is moved
// from. The member then keeps the described memory alive.
WindowDC::WindowDC(std::shared_ptr<WindowPixels> pixels)
    : DeviceContext(Describe(pixels.get())), pixels_(std::move(pixels)) {}

ChannelBits ProbeScreenPixelFormat() {
  uint32_t pixel = 0;
  SurfaceDesc likeScreen;
  likeScreen.Init(&pixel, sizeof pixel, 1, 1, GetScreenBitDepth());
  const DeviceContext dc(likeScreen);
  return {ProbeChannelBits(dc, 16), ProbeChannelBits(dc, 8), ProbeChannelBits(dc, 0)};
}

}  // namespace dioramix
