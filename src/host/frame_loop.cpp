#include "host/frame_loop.h"

#include "imaging/pixel_canvas.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "scene/objects/camera.h"
#include "scene/objects/instance3d.h"
#include "scene/raster_device.h"
#include "scene/render/screen_rect.h"
#include "scene/scene.h"

namespace dioramix {
namespace {

constexpr Point3 kWhite{1, 1, 1};

bool HasContent(const KLRScene& scene) { return scene.GetTimeChildCount() > 0 || scene.GetTopInstanceCount() > 0; }
bool IsMarked(const KLRScene& scene) { return scene.GetRootInstance()->TestFlag(kChangeMarks); }

bool HasSizeOf(const IRasterDevice& device, const Rect& area) {
  return device.GetWidth() == area.Width() && device.GetHeight() == area.Height();
}

/// A panorama moves with everything else.
Rect DirtyArea(const KLRScene& scene, const IRasterDevice& device) {
  return scene.HasPanorama() ? device.GetViewRect() : scene.GetDirtyRect();
}

/// Whether the band just accumulated has finished a picture. Passes come in pairs that offset each other, and fewer
/// than two pairs look worse than a single pass.
bool IsWorthShowing(const KLRScene& scene) {
  const uint32_t passes = scene.GetPassIndex();
  const bool finished = !scene.IsRefining() && (passes == 1 || (passes >= 4 && passes % 2 == 0));
  return finished || !scene.HasMorePasses();
}

float Middle(int32_t from, int32_t to) { return static_cast<float>((int64_t{from} + to) >> 1); }

}  // namespace

// ---- Ticks

void FrameLoop::Tick() {
  const ComPtr<KLRScene> scene = scene_.Get();
  if (!scene) return;
  // Time and events stand still in an empty scene, but what it loads goes on: were its loads never retired, nor counted
  // afresh, it could not ask for more.
  const bool hasContent = HasContent(*scene);
  const bool advances = hasContent && scene->GetRootTimeBase();
  if (!advances) scene->AdvanceLoads();
  if (IsNothingToShow(*scene)) return;
  WatchScreenDepth();

  // One that has just been emptied must not stay on the screen.
  IRasterDevice* device = GetDevice();
  if (device) device->SetClip(nullptr);
  const bool advanced = advances && scene->AdvanceFrame(device, FramePass::Animate);
  if (std::exchange(sceneChanged_, false) || advanced || IsMarked(*scene)) {
    scene->ResetPasses();
    UpdateAndInvalidate();
  } else if (hasContent && scene_.IsLoaded()) {
    RefineSlice(*scene);
  }
}

bool FrameLoop::IsNothingToShow(const KLRScene& scene) const {
  return !firstFrameDone_ && !HasContent(scene) && !scene.HasPanorama();
}

void FrameLoop::WatchScreenDepth() {
  if (deviceDepth_ == 0 || GetDevice()->GetBitsPerPixel() == deviceDepth_) return;
  deviceDepth_ = GetDevice()->GetBitsPerPixel();
  renderHost_.InvalidateView(nullptr);
}

bool FrameLoop::UpdateAndInvalidate() {
  const ComPtr<KLRScene> scene = scene_.Get();
  if (!scene) return false;

  frameReady_ = false;
  if (IRasterDevice* device = GetDevice()) {
    Invalidate(SurveyChanges(*scene, *device));
  } else {
    renderHost_.InvalidateView(nullptr);
  }
  return true;
}

/// Answers the area to repaint, and leaves the device clipped to it.
Rect FrameLoop::SurveyChanges(KLRScene& scene, IRasterDevice& device) {
  const bool resized = !HasSizeOf(device, renderHost_.GetHostRect());
  if (resized) SizeDevice(device, renderHost_.GetHostRect());
  UpdateViewport(scene);

  // The survey looks at the whole view: left clipped to the area of the last paint or survey, which is empty after one
  // that found nothing, it would not see an instance that has left its place, nor the place it leaves.
  device.SetClip(nullptr);
  const bool changed = scene.UpdateFrame(&device, UpdateFlag::FullRedraw);
  Rect area = resized ? device.GetViewRect() : DirtyArea(scene, device);
  if (changed) area = WithFringe(area);
  const Rect previous = std::exchange(lastFrameRect_, changed ? area : Rect{});
  if (changed && !previous.IsEmpty()) area.Union(previous);

  device.SetClip(&area);
  return area;
}

void FrameLoop::Invalidate(const Rect& area) {
  if (area.IsEmpty()) return;
  const Rect inWindow = area.Translated(renderHost_.GetHostRect().left, renderHost_.GetHostRect().top);
  renderHost_.InvalidateView(&inWindow);
}

void FrameLoop::UpdateViewport(KLRScene& scene) const {
  Rect view = renderHost_.GetHostRect();
  view.MoveToOrigin();
  if (const FloatingView* floating = renderHost_.GetFloatingView()) view = floating->viewRect;

  const auto width = static_cast<float>(view.Width());
  KLRCamera& camera = *scene.GetCameraForUpdate();
  camera.SetBaseScale2d({width, -width, 1});
  camera.SetBaseOffset2d({Middle(view.left, view.right), Middle(view.top, view.bottom), 0});
}

bool FrameLoop::SizeDevice(IRasterDevice& device, const Rect& area) {
  const bool resized = !HasSizeOf(device, area);
  if (!device.Create(area.Width(), area.Height(), RenderHost::kBitsPerPixel) || !device.Activate()) return false;
  if (resized) lastFrameRect_ = device.GetViewRect();
  return true;
}

// ---- Refinement

void FrameLoop::DiscardRefinement() {
  frameReady_ = false;
  if (const ComPtr<KLRScene> scene = scene_.Get()) scene->ResetPasses();
}

void FrameLoop::RefineSlice(KLRScene& scene) {
  IRasterDevice* device = GetDevice();
  if (!device) return renderHost_.InvalidateView(nullptr);
  if (device->GetViewRect().IsEmpty()) return RenderAndPresent(scene);

  const uint32_t start = GetMilliseconds();
  while (GetMilliseconds() - start < kSliceMilliseconds && !HasPendingInput()) {
    if (scene.IsRefining()) {
      scene.BeginRefineBand(device);
      scene.EndRefineBand(device);
      // The next pass would draw over the picture before the host has painted it.
      if (IsWorthShowing(scene)) return ShowRefined(scene, *device);
    } else if (scene.HasMorePasses() && !frameReady_) {
      if (!RenderPass(scene, *device)) return DiscardRefinement();
    } else {
      return;
    }
  }
}

/// False if the pass could not be drawn, or the scene changed under it.
bool FrameLoop::RenderPass(KLRScene& scene, IRasterDevice& device) {
  device.SetClip(nullptr);
  scene.BeginPass(&device);
  const bool rendered = RenderScene(scene, device);
  scene.EndPass(&device);
  return rendered && !IsMarked(scene);
}

void FrameLoop::ShowRefined(KLRScene& scene, IRasterDevice& device) {
  const Rect area = DirtyArea(scene, device);
  const Rect clip = device.GetClipRect();
  device.SetClip(nullptr);
  scene.ShowAccumulated(&device);
  device.SetClipRect(clip);

  frameReady_ = true;
  scene.AdvanceFrame(&device, FramePass::Refined);
  scene.DrawOverlayShadow(&device);
  if (!area.IsEmpty()) Invalidate(WithFringe(area));
}

// ---- Painting

void FrameLoop::Paint() {
  const bool ready = std::exchange(frameReady_, false);
  const ComPtr<KLRScene> scene = scene_.Get();
  if (!scene) return;

  IRasterDevice* device = GetDevice();
  if (ready && HasSizeOf(*device, renderHost_.GetTargetRect())) return Blit(*device);

  // The paint uses up the marks of change, so the scene must know that there are some which no tick has seen.
  if (sceneChanged_) scene->GetRootInstance()->SetFlag(InstanceFlag::Changed, true);
  if (device) device->SetClipRect(renderHost_.GetClipBox());
  scene->ResetPasses();
  RenderAndPresent(*scene);
}

void FrameLoop::RenderAndPresent(KLRScene& scene) {
  IRasterDevice* device = devices_.Acquire();
  if (!device || IsNothingToShow(scene) || !RenderScene(scene, *device)) return;

  scene.AdvanceFrame(device, FramePass::Foreground);
  scene.DrawOverlayShadow(device);
  Blit(*device);
  scene.ResetPasses();
}

/// Draws inside the device's clip, and leaves that narrowed to the scene's own.
bool FrameLoop::RenderScene(KLRScene& scene, IRasterDevice& device) {
  if (!SizeDevice(device, renderHost_.GetTargetRect())) return false;
  firstFrameDone_ = true;
  if (deviceDepth_ == 0) deviceDepth_ = device.GetBitsPerPixel();

  if (!device.IsStateValid()) device.ResetState();
  if (scene.GetShadow() && scene.GetRootInstance()->TestFlag(InstanceFlag::ShadowChanged)) {
    scene.BuildGroundShadow(&device);
  }
  device.SetDither(true);
  device.SetBackColor(kWhite);

  UpdateViewport(scene);
  scene.UpdateFrame(&device, UpdateFlag::ListAll);
  const Rect clip = device.GetClipRect();
  if (scene.NeedsClear() && !ClearFrame(scene, device)) return false;

  device.SetForeImage(nullptr);
  scene.AdvanceFrame(&device, FramePass::Background);
  scene.BeginFrame(&device);
  scene.DrawFrame(&device);
  device.SetClipRect(clip);
  return true;
}

/// False if the copy of the page is of another size, which only a Draw can mend.
bool FrameLoop::ClearFrame(KLRScene& scene, IRasterDevice& device) {
  scene.SetOverlaySurface(nullptr);
  const LockedSurface page(renderHost_.GetBackground());
  if (!page) {
    device.SetBackColor(scene.GetBackColor());
    device.SetBackImage(nullptr);
    return true;
  }
  if (!HasSizeOf(device, (*page).GetBounds())) {
    renderHost_.RequestRedraw(nullptr);
    return false;
  }
  CopyPage(*page, device);
  scene.SetOverlaySurface(&*page);
  return true;
}

void FrameLoop::CopyPage(const SurfaceDesc& page, IRasterDevice& device) const {
  if (!device.LockSurface()) return;
  const SurfaceDesc& frame = *device.GetSurfaceDesc();
  const Rect clip = device.GetClipRect();
  PixelCanvas().Blit(frame, clip, page, clip);

  // Behind the floating display, the page may still show the scene as it was.
  if (const FloatingView* floating = renderHost_.GetFloatingView()) {
    const PixelCanvas canvas{.clipRect = floating->hostAreaRect.Intersection(clip)};
    const LockedSurface snapshot(floating->snapshot.Get());
    if (snapshot && !canvas.clipRect.IsEmpty()) canvas.Blit(frame, floating->embedRect, *snapshot, {});
  }
  device.UnlockSurface();
}

void FrameLoop::Blit(IRasterDevice& device) const {
  const Rect target = renderHost_.GetTargetRect();
  device.SetOrigin(target.left, target.top);

  const Rect clip = device.GetClipRect();
  const Rect area = renderHost_.GetClipBox().Intersection(clip);
  if (!renderHost_.GetCurrentDC() || area.IsEmpty()) return;
  device.SetClipRect(area);
  device.PaintToDC(*renderHost_.GetCurrentDC());
  device.SetClipRect(clip);
}

}  // namespace dioramix
