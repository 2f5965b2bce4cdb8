#pragma once

#include "host/component_interfaces.h"
#include "platform/window_event.h"

namespace dioramix {

/// The two windows of the floating display: a borderless one for the scene, and behind it a block window over the whole
/// work area, a click on which closes both. It hands the display's input and paints to a component as host events.
class FloatingDisplayWindow {
 public:
  FloatingDisplayWindow() = default;
  ~FloatingDisplayWindow() { Destroy(); }
  FloatingDisplayWindow(const FloatingDisplayWindow&) = delete;
  FloatingDisplayWindow& operator=(const FloatingDisplayWindow&) = delete;

  /// Makes the windows, with the display hidden at `rect` in the client coordinates of `owner`, holds `component` and
  /// sends it ModalBegin. Unless `owner` is in front, it then destroys them again and answers false.
  bool Create(WindowHandle owner, IHostedComponent* component, const Rect& rect, bool withBlock);

  /// Sends the component ModalEnd and lets go of it.
  void Destroy();

  /// False while there is no display window.
  bool Show() const;
  bool Hide() const;

  /// `None` while closed.
  WindowHandle GetDisplayWindow() const { return displayWindow_; }

  /// Non-zero: the owner counts as in front when it or any window that it belongs to is the foreground window.
  uint8_t GetForceSkyFrame() const { return forceSkyFrame_; }
  void SetForceSkyFrame(uint8_t force) { forceSkyFrame_ = force; }

  /// The display is meant to be seen through, but the platform has no such windows with a picture. So it shows the
  /// owner's picture where it covers that, and this colour, 0xRRGGBB, elsewhere.
  void SetSurroundColor(uint32_t color) { surroundColor_ = color; }

 private:
  /// One mouse button over the display.
  struct Button {
    MouseButton which;
    HostEventCode press;
    HostEventCode release;
    bool down = false;  ///< Its press has been passed on, and its release not yet.
  };

  using Procedure = bool (FloatingDisplayWindow::*)(const WindowEvent& event);

  void Register(WindowHandle window, Procedure procedure);
  bool DisplayWindowProc(const WindowEvent& event);
  bool BlockWindowProc(const WindowEvent& event);

  void Press(Button& button, HostEvent& event);
  void ReleaseIfLetGo(Button& button);
  void PaintWhatLiesBehind(const WindowEventData& paint) const;
  void Send(HostEvent& event) const;
  void AskToClose() const;

  bool registered_ = false;  ///< It holds a reference on the window registry.
  WindowHandle owner_ = WindowHandle::None;
  WindowHandle displayWindow_ = WindowHandle::None;
  WindowHandle blockWindow_ = WindowHandle::None;
  ComPtr<IHostedComponent> component_;
  Button left_{MouseButton::Primary, HostEventCode::LeftDown, HostEventCode::LeftUp};
  Button right_{MouseButton::Secondary, HostEventCode::RightDown, HostEventCode::RightUp};
  uint8_t forceSkyFrame_ = 0;
  uint32_t surroundColor_ = 0;
};

}  // namespace dioramix
