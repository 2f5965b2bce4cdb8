#pragma once

#include "scene/render/accumulation.h"
#include "scene/render/backdrop.h"
#include "scene/render/display_list.h"
#include "scene/render/ground_shadow.h"
#include "scene/render/invalid_area.h"
#include "scene/render/overlay_shadow.h"
#include "scene/render/render_context.h"
#include "scene/render/scene_light.h"
#include "scene/render/update_flag.h"

namespace dioramix {

class DisplayListBuilder;

/// The drawing side of a scene: it owns the parts that keep state between frames and runs them in each kind of pass.
/// KLRScene describes the operations that have the same names there.
class SceneRenderer {
 public:
  /// All three belong to the scene, which owns this.
  SceneRenderer(KLRScene& scene, RenderSettings& settings, FrameStats& stats);

  SceneLight light;
  Backdrop backdrop;
  GroundShadow groundShadow;
  OverlayShadow overlayShadow;
  Accumulation accumulation;
  QualityGate quality;
  Rect frameRect;
  bool texturesGone = true;  ///< The scene is new or was emptied, and the device has not been told yet.

  bool UpdateFrame(IRasterDevice* device, Flags<UpdateFlag> flags);
  void BeginFrame(IRasterDevice& device);
  bool DrawFrame(IRasterDevice& device);
  bool PickAt(IRasterDevice& device, const Rect& area);
  bool BuildGroundShadow(IRasterDevice* device);

  void Invalidate(const Rect& area);
  /// Lets go of the instances of the last update.
  void ClearDisplayList() { list_.Reset(); }

  /// Bracket whatever draws into the frame; meanwhile the back buffer shows it.
  void OpenFrame(IRasterDevice& device);
  void CloseFrame(IRasterDevice& device);

  KLRTexture* GetBackBuffer() const { return backBuffer_.Get(); }
  const Rect& GetDirtyRect() const { return dirtyRect_; }
  Rect GetViewRect() const;
  /// Whether the last visible frame drew any faces but the ground shadow's.
  bool HasDrawnContent() const { return contentDrawn_; }

 private:
  PassKind VisiblePass() const { return accumulation.IsDrawingPass() ? PassKind::Refine : PassKind::Normal; }
  View CameraView() const;
  Matrix34 GroundToView() const;
  RenderContext MakeContext(IRasterDevice& device, PassKind pass, const View& view);
  DisplayOrder OrderFor(const RenderContext& context) const;

  void InvalidateForLightAndBackdrop(PassKind pass);
  RectUnion BuildDisplayList(const RenderContext& context, Flags<UpdateFlag> flags);
  void ListGroundShadow(DisplayListBuilder& builder, PassKind pass);
  void Draw(RenderContext& context);
  bool Render(RenderContext context);
  void MatchPixelFormat(const SurfaceDesc& frame);

  KLRScene& scene_;
  RenderSettings& settings_;
  FrameStats& stats_;
  ComPtr<KLRTexture> backBuffer_;
  DisplayList list_;
  InvalidArea invalid_;
  Rect dirtyRect_;
  Rect deviceRect_;  ///< The device's view rectangle when it was last seen.
  std::optional<FormatCode> pixelFormat_;
  bool contentDrawn_ = false;
};

}  // namespace dioramix
