/*
 * Opening creates the window, saves the component's rectangle and two rectangles of the scene, and
 * rewrites them in the display's coordinates. From then on the render host's floating view marks
 * the display as open, and the frame loop takes its viewport from it. Closing puts the saved
 * values back before the window is destroyed.
 */
#include "host/floating_display.h"

#include "imaging/pixel_canvas.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "scene/scene.h"

namespace dioramix {
namespace {

constexpr FourCC kSceneClip = "clrt"_cc;
constexpr FourCC kSceneBorder = "bnrt"_cc;

std::optional<uint32_t> ReadCornerPixel(IRasterizer* surface) {
  const LockedSurface pixels(surface);
  return pixels ? std::optional(*(*pixels).Row<uint32_t>(0)) : std::nullopt;
}

}  // namespace

void FloatingDisplay::Open(DisplaySettings settings) {
  Close();
  const ComPtr<KLRScene> scene = scene_.Get();
  const std::optional<uint32_t> pageColor = ReadCornerPixel(renderHost_.GetBackground());
  if (!scene || !pageColor) return;

  window_.SetSurroundColor(*pageColor);
  if (!window_.Create(renderHost_.GetWindow(), &component_, PlaceOnPage(settings), /*withBlock=*/true)) {
    // Nothing has been saved or moved yet, so there is nothing to restore.
    return renderHost_.RequestRedraw(nullptr);
  }
  MoveViewToDisplay(*scene, settings.presentation);
  TellHost(window_.GetDisplayWindow());

  // The mark makes this tick survey the scene and fit the device to the new rectangle, instead of
  // refining the old picture, while the window is still hidden.
  frames_.DiscardRefinement();
  frames_.MarkSceneChanged();
  component_.IdleTick();
  window_.Show();
  scene->InvalidateRect();
}

void FloatingDisplay::Close() {
  if (!IsOpen()) return;
  // This comes first because IsOpen depends on it: a Close that is re-entered from the calls below
  // returns at once and restores nothing twice.
  renderHost_.SetFloatingView(std::nullopt);
  renderHost_.SetRect(savedComponentRect_);
  frames_.DiscardRefinement();
  if (const ComPtr<KLRScene> scene = scene_.Get()) {
    scene->SetValue(kSceneClip, savedClipRect_);
    scene->SetValue(kSceneBorder, savedBorderRect_);
    scene->InvalidateRect();
  }
  TellHost(WindowHandle::None);
  window_.Destroy();
  renderHost_.RequestRedraw(nullptr);
}

/// In the client coordinates of the host's window.
Rect FloatingDisplay::PlaceOnPage(const DisplaySettings& settings) const {
  const WindowHandle page = renderHost_.GetWindow();
  const Rect area = settings.placement == Placement::Component    ? renderHost_.GetTargetRect()
                    : settings.placement == Placement::HostWindow ? GetWindowArea(page)
                                                                  : ScreenToClientRect(page, GetWorkArea());
  // Each offset goes to its own side: an area of 0, 0, 800, 600 with offsets 10, 10, -10, -10
  // becomes 10, 10, 790, 590.
  return area.Moved(settings.offsets.left, settings.offsets.top, settings.offsets.right, settings.offsets.bottom);
}

ComPtr<IRasterizer> FloatingDisplay::CopyBackground() {
  const LockedSurface page(renderHost_.GetBackground());
  ComPtr<IRasterizer> copy = page ? renderHost_.CreateRasterizer() : nullptr;
  if (!copy || copy->Create((*page).width, (*page).height, (*page).bitsPerPixel) != kOk) return nullptr;

  const LockedSurface pixels(copy.Get());
  return pixels && PixelCanvas().Blit(*pixels, {}, *page, {}) ? copy : nullptr;
}

void FloatingDisplay::MoveViewToDisplay(KLRScene& scene, Presentation presentation) {
  const WindowHandle page = renderHost_.GetWindow(), display = window_.GetDisplayWindow();
  const auto toDisplay = [=](const Rect& rect) { return ScreenToClientRect(display, ClientToScreenRect(page, rect)); };

  savedComponentRect_ = renderHost_.GetHostRect();
  savedClipRect_ = scene.GetValue<Rect>(kSceneClip).value_or(kWholePlane);
  savedBorderRect_ = scene.GetValue<Rect>(kSceneBorder).value_or(Rect{});
  // The scene's clip counts from the component's corner, so it is first moved into the window's
  // coordinates, which toDisplay expects.
  scene.SetValue(kSceneClip, toDisplay(savedClipRect_.Translated(savedComponentRect_.left, savedComponentRect_.top)));

  const Rect area = GetWindowArea(display);
  FloatingView view{.window = display,
                    .snapshot = CopyBackground(),
                    .embedRect = toDisplay(savedComponentRect_),
                    .hostAreaRect = toDisplay(GetWindowArea(page)),
                    .viewRect = GetWindowArea(display, /*withFrame=*/true)};
  if (presentation == Presentation::KeepPlace || presentation == Presentation::KeepCorner) {
    // KeepCorner reads the display's own area as if it lay on the page. If that is 1600 by 900 and
    // the page's origin falls at 200, 100 in the display, the view is 200, 100, 1800, 1000, and
    // UpdateViewport centres the camera at 1000, 550.
    view.viewRect = presentation == Presentation::KeepPlace ? view.embedRect : toDisplay(area);
    // Pinned labels keep to the component's old place.
    scene.SetValue(kSceneBorder, view.embedRect.Moved(-area.left, -area.top, -area.right, -area.bottom));
  }
  renderHost_.SetRect(area);
  renderHost_.SetFloatingView(std::move(view));
}

void FloatingDisplay::TellHost(WindowHandle display) {
  link_.SendToSite(&component_, MessageKind::FloatingDisplay, display, nullptr);
}

}  // namespace dioramix
