/*
 * Draws a component in its host rectangle, over a copy of the page behind it. Draw renews that
 * copy when the page or the size has changed, records output, target and clip box in drawing_, and
 * then either runs the caller's paint callback or puts out the bare page. drawing_ is set only
 * while Draw runs; at other times the getters answer from the host rectangle. RequestRedraw and
 * InvalidateView paint nothing themselves but ask the site or the floating window for it.
 */
#include "host/render_host.h"

#include "foundation/scoped_value.h"
#include "host/rasterizer_names.h"
#include "imaging/device_context.h"
#include "platform/window.h"

namespace dioramix {
namespace {

Rect RelativeTo(const Rect& target, const Rect& rect) {
  // Widened before the negation, since the lowest 32-bit value has no positive counterpart. With a
  // target at (100, 50), a rectangle from (110, 70) to (130, 90) becomes (10, 20) to (30, 40).
  const int64_t dx = -int64_t{target.left}, dy = -int64_t{target.top};
  return rect.Moved(dx, dy, dx, dy);
}

}  // namespace

WindowHandle RenderHost::GetWindow() const {
  return link_.GetSite() ? link_.GetSite()->GetWindow() : WindowHandle::None;
}

// Answers for one option only, the first of this list that is asked about: Offscreen together with
// DelegatePaint gives the state of Offscreen.
bool RenderHost::GetOption(Flags<DrawOption> options) const {
  for (const DrawOption option : {DrawOption::Offscreen, DrawOption::PaintFlag2, DrawOption::DelegatePaint}) {
    if (options.Has(option)) return options_.Has(option);
  }
  return false;
}

// ---- Painting

int32_t RenderHost::Draw(const DeviceContext& context, const Rect& target, const Rect* clip, Flags<DrawFlag> flags,
                         const std::function<void(Flags<DrawFlag>)>& paint) {
  const bool keepsPage = options_.Has(DrawOption::Offscreen);
  const bool pageIsNew = flags.Has(DrawFlag::PageRepainted);
  if (keepsPage && !background_) background_ = CreateRasterizer();
  if (keepsPage && pageIsNew && !background_) return kDrawFailed;

  const Rect clipBox = clip ? *clip : context.GetClipBox();
  if (!clip && clipBox == Rect{}) return kDrawn;

  // While the page is unchanged and the copy still fits, its pixels are kept, so a redraw for the
  // scene alone copies nothing.
  const bool needsCopy = keepsPage && background_ && (pageIsNew || !DoesBackgroundFit());
  const bool hasSize = hostRect_.Width() != 0 && hostRect_.Height() != 0;
  if (needsCopy && hasSize && !CopyPage(context, target, clipBox)) return kDrawFailed;

  const DeviceContext* output = flags.Has(DrawFlag::NoOutput) ? nullptr : &context;
  const ScopedValue<std::optional<Drawing>> drawing(drawing_, Drawing{output, target, RelativeTo(target, clipBox)});
  if (options_.Has(DrawOption::DelegatePaint)) {
    paint(options_.Has(DrawOption::PaintFlag2) ? flags | DrawFlag::Floating : flags);
  } else {
    PaintBackground();
  }
  return kDrawn;
}

Rect RenderHost::GetClipBox() const { return drawing_ ? drawing_->clipBox : RelativeTo(hostRect_, hostRect_); }

void RenderHost::PaintBackground() const {
  if (!background_ || !drawing_->context) return;
  background_->SetRect(drawing_->clipBox);
  background_->SetOffset(drawing_->target.left, drawing_->target.top);
  background_->PaintToDC(*drawing_->context);
}

void RenderHost::RequestRedraw(const Rect* area) const {
  if (link_.GetSite()) link_.GetSite()->RequestRedraw(area);
}

void RenderHost::InvalidateView(const Rect* area) {
  if (floating_ && floating_->snapshot) return RepaintFloating(floating_->window, area);
  if (background_ && !LockedSurface(background_.Get())) return;
  if (link_.GetSite()) link_.GetSite()->InvalidateRect(area, /*erase=*/false);
}

void RenderHost::RepaintFloating(WindowHandle window, const Rect* area) {
  // What was exposed is painted first, with a fresh copy of the page. The scene's own changes need none.
  WindowUpdate(window);

  // Without Offscreen, Draw leaves the page copy alone, and PaintFlag2 makes it add
  // DrawFlag::Floating for the callback. The second WindowUpdate has to run before keepPage
  // restores the options.
  Flags<DrawOption> options = options_ | DrawOption::PaintFlag2;
  options.Clear(DrawOption::Offscreen);
  const ScopedValue keepPage(options_, options);
  WindowInvalidateRect(window, area ? *area : GetWindowArea(window));
  WindowUpdate(window);
}

// ---- The page

bool RenderHost::DoesBackgroundFit() const {
  return background_ && background_->GetWidth() == hostRect_.Width() && background_->GetHeight() == hostRect_.Height();
}

bool RenderHost::CopyPage(const DeviceContext& context, const Rect& target, const Rect& clipBox) {
  if (background_->Create(hostRect_.Width(), hostRect_.Height(), kBitsPerPixel, 0, GetWindow()) != kOk) return false;
  if (background_->GetDC() != kOk) return true;

  const Rect area = clipBox.Intersection(target);
  if (!area.IsEmpty()) StretchRectHalftone(*background_->GetHDC(), context, RelativeTo(target, area), area);
  background_->ReleaseDC();
  return true;
}

ComPtr<IRasterizer> RenderHost::CreateRasterizer() {
  if (!link_.GetServices()) return nullptr;

  const std::string_view name = ChooseRasterizers(GetCpuInfo()).name2d;
  ComPtr<IUnknown> component = link_.CreateComponent(name);
  // The flag stays set after a miss, so later calls neither try the plain name nor ask the host
  // again until a component has been made.
  if (!component && !std::exchange(fallbackTried_, true)) {
    component = link_.CreateComponent(kPlainRasterizers.name2d);
    if (!component) {
      // Set before the request, because the host may report its end from inside the call, and
      // EndRequest must then find the reference to drop.
      requester_ = &component_;
      if (Failed(link_.RequestComponent(name, &component_))) EndRequest();
    }
  }
  if (component) fallbackTried_ = false;
  return Query<IRasterizer>(component);
}

}  // namespace dioramix
