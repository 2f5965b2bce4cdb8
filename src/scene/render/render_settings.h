#pragma once

#include <cstdint>

#include "foundation/point.h"
#include "foundation/rect.h"
#include "scene/render/screen_rect.h"
#include "scene/render_mode.h"

namespace dioramix {

/// Which depth of an instance's box orders it among the others. Any other number means `Farthest`.
enum class SortMode : int32_t { Farthest = -1, Nearest = 1, Middle = 2 };

/// The soft shadow along the border of the view. Any other number means `Page`.
enum class EdgeEffect : uint8_t {
  None = 0,
  Page = 1,         ///< All round, composed against the page behind the view.
  Plain = 2,        ///< All round; needs no page.
  PageAtSides = 3,  ///< As `Page`, left and right only.
  PageAtEnds = 4,   ///< As `Page`, top and bottom only.
};

/// The blurred silhouette of the scene on a plane below it.
struct GroundShadowSettings {
  bool enabled = true;
  bool blended = true;    ///< A mask that darkens what is behind it, rather than an opaque picture.
  bool bound = true;      ///< The plane follows the lowest point of the casters, and `y` follows the plane.
  float y = 0;            ///< The height of the plane, in world units.
  float radius = 10;      ///< Of the blur, in pixels of the shadow's texture.
  float opacity = 0.85f;  ///< 0 to 1.
  Point3 color;
};

/// The scene-wide choices that drawing reads. Colours are red, green and blue from 0 to 1.
struct RenderSettings {
  /// As `edgeBias`: leave the device's own.
  static constexpr float kNoEdgeBias = -1;

  RenderMode renderMode = RenderMode::LightTexture;  ///< For materials that name none.
  SortMode sortMode = SortMode::Farthest;
  EdgeEffect edgeEffect = EdgeEffect::None;
  float edgeBias = 1;  ///< How far smoothed edges are pulled towards the viewer.
  Point3 backColor{1, 1, 1};
  Point3 preliteColor{0, 0, 0.99f};
  Rect clipRect = kWholePlane;  ///< In view pixels; nothing is drawn outside it.
  Rect boundsRect;              ///< Added edge by edge to the device's rectangle to give the view's.
  GroundShadowSettings shadow;

  bool antiAlias = true;
  bool requiresClear = true;
  bool fillSurfaces = true;    ///< Otherwise only edges are drawn.
  bool drawAllEdges = false;   ///< Every instance gets a wire frame in its wire colour.
  bool drawSelection = false;  ///< Selected instances and materials are outlined.
  bool keepHidden = false;     ///< Hidden instances are drawn all the same.
  bool occlusionTest = true;   ///< The device may reject an instance by its rectangle.
  bool debugOverlay = false;   ///< Tints the rectangles of rejected instances red and those of the others blue.
};

}  // namespace dioramix
