#pragma once

#include "foundation/matrix34.h"
#include "scene/raster_device.h"
#include "scene/render/frame_stats.h"
#include "scene/render/quality_gate.h"
#include "scene/render/render_settings.h"

namespace dioramix {

/// What the tree is being walked or drawn for.
enum class PassKind {
  Normal,  ///< A frame to show. The only pass that consumes the objects' dirty marks.
  Survey,  ///< Finding what must be repainted.
  Refine,  ///< One of the jittered frames of a refined picture.
  Pick,
  Shadow,  ///< The casters' silhouettes, into the ground shadow's texture.
};

/// Where the scene is seen from.
struct View {
  Matrix34 matrix = Matrix34::Identity();  ///< From world space to view space.
  Point3 screenScale;                      ///< The projection, in pixels.
  Point3 screenOffset;
  Point3 zoom{1, 1, 1};  ///< Scales the projection of geometry but not that of labels. Stored scenes rely on it.

  void SetProjection(IRasterDevice& device) const {
    device.SetProjectionScale(Scaled(screenScale, zoom));
    device.SetProjectionOffset(screenOffset);
  }
};

/// What the steps of one update or one drawing share.
struct RenderContext {
  IRasterDevice& device;
  const RenderSettings& settings;
  const QualityGate& quality;
  FrameStats& stats;
  PassKind pass = PassKind::Normal;
  View view;
  Rect viewRect;  ///< What labels keep to.
  const SurfaceDesc* lightSurface = nullptr;
  const KLRInstance3d* shadowPlane = nullptr;
  bool contentDrawn = false;  ///< Set by whatever draws faces that refinement would improve.

  /// Whether the pixels are meant to be seen.
  bool IsVisible() const { return pass != PassKind::Pick && pass != PassKind::Shadow; }
  bool AntiAliases() const { return settings.antiAlias && pass != PassKind::Shadow; }
};

}  // namespace dioramix
