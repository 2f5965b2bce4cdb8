#pragma once

#include "host/floating_display_window.h"
#include "host/frame_loop.h"

namespace dioramix {

/// The area that the floating display takes. Any other number counts as WorkArea.
enum class Placement : int32_t { Component = 0, HostWindow = 1, WorkArea = 2 };

/// How the camera is fitted to the floating display. Any other number counts as Fill.
enum class Presentation : int32_t {
  Fill = 0,        ///< To the display, as to any view.
  KeepPlace = 1,   ///< The scene stays as large as it was, and where it was on the screen.
  KeepCorner = 2,  ///< It takes the display's width, from the top left corner of the host's window.
};

struct DisplaySettings {
  Placement placement = Placement::WorkArea;
  Rect offsets;  ///< Added to the sides of that area.
  Presentation presentation = Presentation::Fill;
};

/// Moves a component's view from the page into a window of its own, and back.
class FloatingDisplay {
 public:
  /// `component` owns all the others.
  FloatingDisplay(IHostedComponent& component, const ServiceLink& link, const HostedScene& scene,
                  RenderHost& renderHost, FrameLoop& frames)
      : component_(component), link_(link), scene_(scene), renderHost_(renderHost), frames_(frames) {}

  bool IsOpen() const { return renderHost_.GetFloatingView() != nullptr; }
  FloatingDisplayWindow& GetWindow() { return window_; }

  /// Closes it first if it is open. It stays closed without a copy of the page, and when the host is not in front.
  void Open(DisplaySettings settings);
  void Close();

 private:
  Rect PlaceOnPage(const DisplaySettings& settings) const;
  ComPtr<IRasterizer> CopyBackground();
  void MoveViewToDisplay(KLRScene& scene, Presentation presentation);
  void TellHost(WindowHandle display);

  IHostedComponent& component_;
  const ServiceLink& link_;
  const HostedScene& scene_;
  RenderHost& renderHost_;
  FrameLoop& frames_;
  FloatingDisplayWindow window_;

  // As they were on the page.
  Rect savedComponentRect_;
  Rect savedClipRect_;
  Rect savedBorderRect_;
};

}  // namespace dioramix
