#pragma once

#include <functional>
#include <optional>

#include "host/component_interfaces.h"
#include "host/service_link.h"
#include "imaging/rasterizer_interface.h"

namespace dioramix {

/// How the view lies in the floating display. Rectangles are in that window's coordinates.
struct FloatingView {
  WindowHandle window = WindowHandle::None;
  ComPtr<IRasterizer> snapshot;  ///< The bare page under the component; may be null.
  Rect embedRect;                ///< The component's place on the page.
  Rect hostAreaRect;             ///< The client area of the host's window.
  Rect viewRect;                 ///< What the camera takes its width and centre from.
};

/// A component's place in a window: its rectangle, its copy of the page behind it, and the Draw in progress.
class RenderHost {
 public:
  static constexpr int32_t kBitsPerPixel = 32;
  static constexpr int32_t kDrawn = 0;
  static constexpr int32_t kDrawFailed = -1;

  /// `component` owns this object, and hears how a request for a missing rasterizer goes.
  RenderHost(const ServiceLink& link, IComponentRequestSink& component) : link_(link), component_(component) {}

  WindowHandle GetWindow() const;

  /// In the window that shows the view: the host's, or the floating display while that is open.
  const Rect& GetHostRect() const { return hostRect_; }
  void SetRect(const Rect& rect) { hostRect_ = rect; }

  void SetOption(Flags<DrawOption> options, bool on) { options_.Set(options, on); }
  bool GetOption(Flags<DrawOption> options) const;

  /// Null while the view is on the page.
  const FloatingView* GetFloatingView() const { return floating_ ? &*floating_ : nullptr; }
  void SetFloatingView(std::optional<FloatingView> view) { floating_ = std::move(view); }

  /// @name Painting
  /// @{

  /// As IDrawTarget::Draw, with `paint` for the scene itself.
  int32_t Draw(const DeviceContext& context, const Rect& target, const Rect* clip, Flags<DrawFlag> flags,
               const std::function<void(Flags<DrawFlag>)>& paint);

  bool IsDrawing() const { return drawing_.has_value(); }
  /// Null outside Draw, and in one without output.
  const DeviceContext* GetCurrentDC() const { return drawing_ ? drawing_->context : nullptr; }
  /// Outside Draw, the host rectangle.
  Rect GetTargetRect() const { return drawing_ ? drawing_->target : hostRect_; }
  /// What Draw is to paint, relative to its target; outside Draw, all of it.
  Rect GetClipBox() const;

  /// Both have `area` painted, in window coordinates; null means everything. RequestRedraw always leaves it to the
  /// host, whereas InvalidateView paints the floating display at once.
  void RequestRedraw(const Rect* area) const;
  void InvalidateView(const Rect* area);

  /// @}
  /// @name The page
  /// @{

  /// The copy of the page behind the view; null before the first Draw with DrawOption::Offscreen.
  IRasterizer* GetBackground() const { return background_.Get(); }
  /// Whether the next Draw will keep that copy's pixels where they are.
  bool DoesBackgroundFit() const;

  /// An empty 2D surface. If the host has none, it is asked once to fetch one, and the answer is null.
  ComPtr<IRasterizer> CreateRasterizer();
  /// That request is over. This may release the component.
  void EndRequest() { requester_.Reset(); }

  /// @}

 private:
  struct Drawing {
    const DeviceContext* context = nullptr;
    Rect target;
    Rect clipBox;
  };

  bool CopyPage(const DeviceContext& context, const Rect& target, const Rect& clipBox);
  void PaintBackground() const;
  void RepaintFloating(WindowHandle window, const Rect* area);

  const ServiceLink& link_;
  IComponentRequestSink& component_;
  ComPtr<IComponentRequestSink> requester_;  ///< Keeps the component alive for the end of its request.
  bool fallbackTried_ = false;

  Flags<DrawOption> options_{DrawOption::Offscreen, DrawOption::DelegatePaint};
  Rect hostRect_{-1, -1, -1, -1};
  ComPtr<IRasterizer> background_;
  std::optional<Drawing> drawing_;
  std::optional<FloatingView> floating_;
};

/// Brackets access to the pixels of a 2D surface, which may be null.
class [[nodiscard]] LockedSurface {
 public:
  explicit LockedSurface(IRasterizer* surface) : surface_(surface && surface->Lock() == kOk ? surface : nullptr) {}
  ~LockedSurface() {
    if (surface_) surface_->Unlock();
  }
  LockedSurface(const LockedSurface&) = delete;
  LockedSurface& operator=(const LockedSurface&) = delete;

  /// False if there are no pixels to be had.
  explicit operator bool() const { return static_cast<bool>(surface_); }
  const SurfaceDesc& operator*() const { return *surface_->GetSurfaceDesc(); }

 private:
  ComPtr<IRasterizer> surface_;
};

}  // namespace dioramix
