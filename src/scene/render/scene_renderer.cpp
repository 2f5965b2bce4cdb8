/*
 * Runs the survey, paint, refinement, pick and silhouette passes of a scene, all of which fill and
 * draw one shared display list. `UpdateFrame` builds the list and `DrawFrame` draws what it finds
 * there. `PickAt` and the rendering of the ground shadow rebuild the list and the statistics for
 * their own use, so a visible frame needs an update after them. Marks on the root instance and the
 * invalid area carry what must be repainted from one update to the next.
 */
#include "scene/render/scene_renderer.h"

#include <utility>

#include "imaging/pixel_format.h"
#include "imaging/window_dc.h"
#include "platform/clock.h"
#include "scene/objects/camera.h"
#include "scene/render/display_list_builder.h"
#include "scene/render/list_painter.h"
#include "scene/render/pixel_color.h"
#include "scene/scene.h"

namespace dioramix {
namespace {

/// Descriptions older than this version expect render layers only to order the list, not to be drawn one by one.
constexpr int32_t kFirstVersionWithLayers = 308;

/// The first 16-bit frame of the process makes the layout of 16-bit pixels that of the screen, if it has one.
void EnsurePixelFormat16(IRasterDevice& device) {
  static bool chosen = false;
  const SurfaceDesc* frame = device.GetSurfaceDesc();
  if (chosen || !frame || frame->bitsPerPixel != 16 || frame->formatCode == FormatCode::None) return;

  // Set before the probe's answer is judged, so the screen is probed only once. Channels of 5, 6
  // and 5 bits add up to 16 and are taken; 8, 8 and 8 make 24 and are not.
  chosen = true;
  const ChannelBits bits = ProbeScreenPixelFormat();
  if (bits.red + bits.green + bits.blue <= 16) SetPixelFormat16(bits);
}

}  // namespace

SceneRenderer::SceneRenderer(KLRScene& scene, RenderSettings& settings, FrameStats& stats)
    : groundShadow(settings.shadow),
      scene_(scene),
      settings_(settings),
      stats_(stats),
      backBuffer_(MakeObject<KLRTexture>()) {
  backBuffer_->SetName("BackBuffer");
}

bool SceneRenderer::UpdateFrame(IRasterDevice* device, Flags<UpdateFlag> flags) {
  KLRInstance3d& root = *scene_.GetRootInstance();
  PassKind pass = VisiblePass();
  // A refinement pass stays one even with `FullRedraw`.
  if (pass == PassKind::Normal && flags.Has(UpdateFlag::FullRedraw)) pass = PassKind::Survey;

  // A paint consumes the marks of change. If it covers only a part of the view and no survey has seen them, the rest
  // of the view must still be asked for.
  const bool coversView = device && device->GetClipRect().Contains(device->GetViewRect());
  // Must be read before the mark is cleared below. A survey clears it too, so a paint that follows
  // one with no change in between does not outrun it.
  const bool outrunsSurvey = pass == PassKind::Normal && !coversView && root.TestFlag(InstanceFlag::Changed);

  InvalidateForLightAndBackdrop(pass);
  root.SetFlag(InstanceFlag::Changed, false);
  stats_ = {};
  list_.Reset();
  if (device) deviceRect_ = device->GetViewRect();
  // Without a device nothing is listed, and the answer rests on the invalid area alone.
  RectUnion dirty = device ? BuildDisplayList(MakeContext(*device, pass, CameraView()), flags) : RectUnion();
  // With the shadow off, `ListGroundShadow` returns before it clears this mark, so it is dropped
  // here.
  if (!settings_.shadow.enabled) root.SetFlag(InstanceFlag::ShadowChanged, false);

  if (invalid_.Get()) dirty.Add(*invalid_.Get());
  // A partial paint keeps the invalid area, because it may not have reached all of it.
  if (pass == PassKind::Survey || (pass == PassKind::Normal && coversView)) invalid_.Clear();
  // Comes after `dirty` has taken the invalid area, so that the next update reports the whole
  // plane, not this one.
  if (outrunsSurvey) Invalidate(kWholePlane);

  dirtyRect_ = dirty.Get().value_or(Rect{});
  return dirty.Get().has_value();
}

void SceneRenderer::BeginFrame(IRasterDevice& device) {
  EnsurePixelFormat16(device);
  RenderContext context = MakeContext(device, VisiblePass(), CameraView());
  context.view.SetProjection(device);
  device.SetState(RasterState::ShadowColor, ColorToPixel(device.GetBitsPerPixel(), settings_.shadow.color));
  if (settings_.edgeBias != RenderSettings::kNoEdgeBias) device.SetEdgeBias(settings_.edgeBias);
  light.AnnounceChange(device);

  const KLRInstance3d& root = *scene_.GetRootInstance();
  KLRInstance3d* plane = settings_.shadow.enabled ? groundShadow.GetPlane() : nullptr;
  // A normal `UpdateFrame` clears `ShadowChanged` once it has listed the plane, so this works only
  // ahead of that update.
  if (plane && (root.IsDirty() || root.TestFlag(InstanceFlag::ShadowChanged))) plane->SetDirty(true);

  backdrop.Draw(context, GroundToView());
  contentDrawn_ |= context.contentDrawn;
}

bool SceneRenderer::DrawFrame(IRasterDevice& device) {
  // Done before the test for an empty list, so that an emptied scene also makes the device forget
  // its textures.
  if (std::exchange(texturesGone, false)) device.ForgetTextures();
  if (list_.IsEmpty()) return false;
  deviceRect_ = device.GetViewRect();
  light.AnnounceChange(device);
  RenderContext context = MakeContext(device, VisiblePass(), CameraView());
  Draw(context);
  contentDrawn_ = context.contentDrawn;
  // `Draw` has just set the time. Picks and silhouettes go through `Render` instead and do not
  // count towards the quality.
  quality.RecordFrame(stats_.drawTime);
  return true;
}

bool SceneRenderer::PickAt(IRasterDevice& device, const Rect& area) {
  const SurfaceDesc* frame = device.GetSurfaceDesc();
  if (!frame || !frame->valid) return false;

  const Rect clip = device.GetClipRect();
  // `BuildDisplayList` narrows this clip further and leaves it on the device, so the caller's is
  // put back whether or not anything was drawn.
  device.SetClipRect(area);
  device.ClearPickHits();
  deviceRect_ = device.GetViewRect();
  const bool drawn = Render(MakeContext(device, PassKind::Pick, CameraView()));
  device.SetClipRect(clip);
  return drawn;
}

// For a null device this stops once the plane is fitted to the casters. Otherwise it goes on to
// draw the silhouettes, which replaces the display list.
bool SceneRenderer::BuildGroundShadow(IRasterDevice* device) {
  if (device && !device->GetSurfaceDesc()) return false;

  KLRInstance3d* ground = scene_.GetCamera()->GetAttachedInstance();
  const Matrix34 worldToGround = ground ? ground->GetWorldMatrix().GetInverse() : Matrix34::Identity();
  if (!groundShadow.Fit(*scene_.GetRootInstance(), worldToGround, scene_.GetServices())) return false;
  if (!device) return true;

  return groundShadow.Render(
      *device, [this, device](const View& view) { Render(MakeContext(*device, PassKind::Shadow, view)); });
}

// Marking the root as well lets a partial paint that comes before the next survey notice that it
// must ask for the rest.
void SceneRenderer::Invalidate(const Rect& area) {
  scene_.GetRootInstance()->SetFlag(InstanceFlag::Changed, true);
  invalid_.Add(area);
}

void SceneRenderer::OpenFrame(IRasterDevice& device) {
  device.BeginScene();
  // The pixels are only borrowed, so each call needs its `CloseFrame`, which lets go of them
  // before the scene ends.
  backBuffer_->SetImageFromSurfaceDesc(device.GetSurfaceDesc(), /*borrow=*/true);
  deviceRect_ = device.GetViewRect();
}

void SceneRenderer::CloseFrame(IRasterDevice& device) {
  backBuffer_->FreeImage();
  device.EndScene();
}

Rect SceneRenderer::GetViewRect() const {
  // A device rectangle of 0, 0, 800, 600 with bounds of 10, 10, -10, -10 gives 10, 10, 790, 590.
  return settings_.boundsRect.Moved(deviceRect_.left, deviceRect_.top, deviceRect_.right, deviceRect_.bottom);
}

View SceneRenderer::CameraView() const {
  const KLRCamera& camera = *scene_.GetCamera();
  return {.matrix = accumulation.Defocused(camera.GetViewMatrix()),
          .screenScale = camera.GetViewScale2d(),
          .screenOffset = camera.GetViewOffset2d(),
          .zoom = camera.GetScale()};
}

/// The ground shadow and the panorama belong to the instance that the camera carries along, if there is one.
Matrix34 SceneRenderer::GroundToView() const {
  const KLRCamera& camera = *scene_.GetCamera();
  KLRInstance3d* ground = camera.GetAttachedInstance();
  return ground ? ground->GetWorldMatrix() * camera.GetViewMatrix() : camera.GetViewMatrix();
}

RenderContext SceneRenderer::MakeContext(IRasterDevice& device, PassKind pass, const View& view) {
  // The light surface and the plane are pointers as of this call, while settings, quality and
  // statistics are references and stay current.
  return {.device = device,
          .settings = settings_,
          .quality = quality,
          .stats = stats_,
          .pass = pass,
          .view = view,
          .viewRect = GetViewRect(),
          .lightSurface = light.GetSurface(),
          .shadowPlane = groundShadow.GetPlane()};
}

DisplayOrder SceneRenderer::OrderFor(const RenderContext& context) const {
  // A scene without this value counts as version 308 and is drawn by layer; one of version 307 is
  // not.
  const int32_t version = scene_.GetValue<int32_t>("maxv"_cc).value_or(kFirstVersionWithLayers);
  return {.sortMode = settings_.sortMode,
          .highestFirst = context.AntiAliases(),
          .byLayer = version >= kFirstVersionWithLayers && context.pass != PassKind::Shadow};
}

void SceneRenderer::InvalidateForLightAndBackdrop(PassKind pass) {
  const bool relit = light.texture && (light.texture->IsDirty() || light.texture->IsNewToDevice());
  // Clears only the dirty mark. That of being new to the device is left for `AnnounceChange`.
  if (pass == PassKind::Normal && relit) light.texture->SetDirty(false);
  if (pass == PassKind::Survey && (relit || backdrop.IsDirty())) invalid_.Add(kWholePlane);
}

/// Answers the area that the entries cover.
RectUnion SceneRenderer::BuildDisplayList(const RenderContext& context, Flags<UpdateFlag> flags) {
  const uint32_t start = GetMilliseconds();
  list_.Reset(OrderFor(context));
  context.view.SetProjection(context.device);

  // The scene's clip is in the pixels of the view, not those of the shadow's texture.
  Rect clip = context.device.GetClipRect();
  // The list has already been reset, so when no clip remains `Render` and `DrawFrame` find it
  // empty and draw nothing.
  if (!clip.Intersect(context.pass == PassKind::Shadow ? kWholePlane : settings_.clipRect)) return {};
  context.device.SetClipRect(clip);

  // Tested for equality because `FullRedraw` joined with `ListAll` must stay inside the clip.
  const Rect region = flags == UpdateFlag::FullRedraw ? kWholePlane : clip;
  DisplayListBuilder builder(context, *scene_.GetRootInstance(), region, flags.Has(UpdateFlag::ListAll), list_,
                             invalid_);
  builder.AddTree(context.view.matrix);
  // Keeps the plane from being picked and from being drawn into its own texture.
  if (context.IsVisible()) ListGroundShadow(builder, context.pass);

  const uint32_t built = GetMilliseconds();
  list_.Sort();
  stats_.buildTime = built - start;
  stats_.sortTime = GetMilliseconds() - built;
  return builder.GetListedArea();
}

void SceneRenderer::ListGroundShadow(DisplayListBuilder& builder, PassKind pass) {
  KLRInstance3d& root = *scene_.GetRootInstance();
  // The null device matters: with a real one, `Render` would reset the list that `builder` is
  // still filling.
  if (settings_.shadow.enabled && pass == PassKind::Survey && root.TestFlag(InstanceFlag::ShadowChanged)) {
    // The survey needs only the plane's new place. The mark stays, so that the paint renders the silhouette.
    BuildGroundShadow(nullptr);
    // Without casters there is no silhouette to render, so the mark goes at once.
    root.SetFlag(InstanceFlag::ShadowChanged, groundShadow.HasCasters());
  }

  KLRInstance3d* plane = groundShadow.GetPlane();
  if (!plane) return;
  if (!settings_.shadow.enabled || !groundShadow.HasCasters()) return builder.Erase(*plane);

  builder.AddShadowPlane(*plane, GroundToView());
  if (pass == PassKind::Normal) root.SetFlag(InstanceFlag::ShadowChanged, false);
}

void SceneRenderer::Draw(RenderContext& context) {
  const uint32_t start = GetMilliseconds();
  IRasterDevice& device = context.device;
  const SurfaceDesc* frame = device.GetSurfaceDesc();
  device.BeginScene();
  if (frame) {
    device.BindSurface(frame);
    backBuffer_->SetImageFromSurfaceDesc(frame, /*borrow=*/true);
    MatchPixelFormat(*frame);
  }

  // The layout of 16-bit pixels must match the frame by now, since `ColorToPixel16` packs by the
  // current one.
  frameRect = DrawDisplayList(context, list_);

  device.BindSurface(nullptr);
  CloseFrame(device);
  stats_.drawTime = GetMilliseconds() - start;
  stats_.totalTime = stats_.buildTime + stats_.sortTime + stats_.drawTime;
}

/// Lists and draws a pass that is not seen, which leaves all the marks of change as they are.
bool SceneRenderer::Render(RenderContext context) {
  // The context is a copy, so what this pass draws does not reach `contentDrawn_`; the statistics
  // are shared and start over.
  stats_ = {};
  BuildDisplayList(context, UpdateFlag::ListAll);
  if (list_.IsEmpty()) return false;
  Draw(context);
  return true;
}

void SceneRenderer::MatchPixelFormat(const SurfaceDesc& frame) {
  // `pixelFormat_` starts empty and equals no code, so the first frame gets past this test.
  if (frame.formatCode == pixelFormat_) return;
  pixelFormat_ = frame.formatCode;
  if (frame.bitsPerPixel == 16) SetPixelFormat16(ChannelBitsOf(frame.formatCode));
}

}  // namespace dioramix
