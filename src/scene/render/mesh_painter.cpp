/*
 * Draws the geometry of one entry in the normal, shadow and pick passes. DrawMesh drops entries
 * that the device finds hidden, sets the render mode and hands the geometry over; only if that
 * succeeds does SurfacePainter fill the faces, followed by the edge pass. All of them work on one
 * shared device state, so each step puts back what would leak into the next: SurfacePainter the
 * depth buffering and the surface pass, DrawMesh the edge bias and the effects.
 */
#include "scene/render/mesh_painter.h"

#include <algorithm>

#include "imaging/pixel_canvas.h"
#include "scene/objects/geometry3d.h"
#include "scene/objects/material.h"
#include "scene/render/edge_pass.h"
#include "scene/render/mesh_style.h"

namespace dioramix {
namespace {

constexpr float kOverlayOpacity = 0.2f;
constexpr uint32_t kCulledTint = 0xFF0000;
constexpr uint32_t kDrawnTint = 0x0000FF;
constexpr float kTintTransparency = 0.75f;

/// Fills the faces of one instance, whose geometry the device already has.
class SurfacePainter {
 public:
  SurfacePainter(RenderContext& context, KLRInstance3d& instance, const KLRGeometry3d& geometry, uint32_t effects)
      : context_(context),
        device_(context.device),
        instance_(instance),
        geometry_(geometry),
        mesh_(geometry.GetMesh()),
        effects_(effects) {}

  void Draw() {
    const bool shadow = context_.pass == PassKind::Shadow;
    device_.SetZBuffer(!shadow && instance_.IsZBuffered());
    // The normal choice for this geometry; ForEachSide departs from it only for the back faces and
    // then returns to it.
    device_.SetCullSide(FrontSide());

    const std::span<const uint32_t> faceMaterials = FaceMaterialsOf(mesh_);
    if (!IsFilled()) {
      // Nothing is filled, but the edge pass that DrawMesh runs next still follows on classified
      // faces.
      ClassifyForEdges();
    } else if (shadow) {
      FillSilhouette();
    } else if (faceMaterials.empty()) {
      FillWhole();
    } else {
      FillByMaterial(faceMaterials);
    }

    // Depth buffering goes back on whatever the instance asked for, so the edge pass does not
    // inherit its setting.
    device_.SetZBuffer(true);
    device_.SetState(RasterState::SurfacePass, 0);
  }

 private:
  bool FrontSide() const { return geometry_.GetBackFaceDir() > 0; }
  bool IsPicking() const { return context_.pass == PassKind::Pick; }

  bool IsFilled() const {
    // This test comes first and holds for picking too, so an unfilled instance is not filled even
    // then. An invisible one is filled only in a pick or under keepHidden.
    if (!context_.settings.fillSurfaces || EdgeStyle{instance_.GetEdgeFlag()} == EdgeStyle::Unfilled) return false;
    return instance_.IsVisible() || context_.settings.keepHidden || IsPicking();
  }

  void ClassifyForEdges() {
    if (context_.IsVisible()) ApplyGeometryColor();
    device_.ClassifyFaces(mesh_.positionIndices);
  }

  void FillSilhouette() {
    const GroundShadowSettings& shadow = context_.settings.shadow;
    // Materials play no part in a silhouette. In the 8-bit mask 255 means no shadow, so the
    // opacity is turned round: a shadow of 0.5 on an instance of 0.8 gives 0.4, which is handed
    // over as 0.6.
    const float opacity = shadow.opacity * instance_.GetOpacity();
    const bool intoMask = device_.GetBitsPerPixel() == 8;
    device_.SetColor(shadow.blended ? Point3{} : shadow.color);
    device_.SetOpacity(intoMask ? 1 - opacity : opacity);
    FillTriangles(0, mesh_.FaceCount());
    FillQuads();
  }

  void FillWhole() {
    // A pick keeps the flag as it is, since the next sorting into sweeps reads it and a pick
    // applies no material to judge by.
    if (!IsPicking()) instance_.SetTranslucent(ApplyFirstMaterial());
    ForEachSide([this] {
      FillTriangles(0, mesh_.FaceCount());
      FillQuads();
    });

    // A first material with a render mode of its own rules the overlay out here, unlike in
    // FillByMaterial.
    const KLRMaterial* material = instance_.GetMaterial(0);
    if (!material || material->GetRenderMode() == RenderMode::Default) FillOverlay(0, mesh_.FaceCount());
  }

  void FillByMaterial(std::span<const uint32_t> faceMaterials) {
    // A run without a material goes on in the look of the run before it, which is how one material colours a whole
    // primitive. The first run must not inherit from another instance.
    if (!IsPicking() && !MaterialAt(instance_, faceMaterials.front())) ApplyFirstMaterial();

    // Starts from the instance, because BeginRun answers false for a run without a material even
    // when the instance itself is translucent.
    bool translucent = instance_.GetOpacity() < 1;
    // Runs without a material that follow one another look alike, so one draw fills them all: a primitive with a
    // material slot for each side and one material comes as two draws, not one for each side. An overlay coats each
    // run after it, and picking records each draw that it sees: both keep the runs apart.
    const bool joinBare = !IsPicking() && geometry_.GetRenderStyle() != KLRGeometry3d::kOverlayStyle;
    // With the indices 0, 0, 1, 2, 2 and a material in slot 0 only, the first run ends after two
    // faces. Slots 1 and 2 are both bare, so the second run takes the other three.
    const auto endOfRun = [&](std::span<const uint32_t>::iterator run) {
      const auto next = [&](auto from) {
        return std::find_if(from, faceMaterials.end(), [from](uint32_t index) { return index != *from; });
      };
      auto end = next(run);
      if (!joinBare || MaterialAt(instance_, *run)) return end;
      while (end != faceMaterials.end() && !MaterialAt(instance_, *end)) end = next(end);
      return end;
    };
    ForEachSide([&] {
      for (auto run = faceMaterials.begin(); run != faceMaterials.end();) {
        const auto end = endOfRun(run);
        const auto first = static_cast<uint32_t>(run - faceMaterials.begin());
        const auto count = static_cast<uint32_t>(end - run);
        // BeginRun must be called for every run because it sets the device up; |= does not
        // short-circuit, as || would.
        translucent |= BeginRun(*run);
        FillTriangles(first, count);
        FillOverlay(first, count);
        run = end;
      }
      // Quads have no material indices, so they take on the look that the last run left.
      FillQuads();
      // The runs leave the base at the start of the last one; later draws count from the first
      // face again.
      device_.SetFaceBase(0);
    });
    if (!IsPicking()) instance_.SetTranslucent(translucent);
  }

  /// Back faces first, so that they show through translucent front ones.
  template <class Fill>
  void ForEachSide(Fill fill) {
    // Without culling everything is filled twice, once for each side, so `fill` must be
    // repeatable.
    if (!geometry_.GetBackFaceCull()) {
      device_.SetCullSide(!FrontSide());
      fill();
      device_.SetCullSide(FrontSide());
    }
    fill();
  }

  /// Answers whether the run's material is translucent.
  bool BeginRun(uint32_t materialIndex) {
    KLRMaterial* material = MaterialAt(instance_, materialIndex);
    if (IsPicking()) {
      // A bare run reports index 0, the same as a run of the first material.
      device_.SetPickId(material ? materialIndex : 0, &instance_);
      return false;
    }
    if (!material) {
      // The run before may have multiplied its material's opacity in, so the instance's own is set
      // again.
      device_.SetOpacity(instance_.GetOpacity());
      return false;
    }
    SetRenderModeOf(context_, material);
    device_.SetState(RasterState::Effects, effects_);
    return ApplyMaterial(context_, *material, instance_.GetOpacity() * material->GetOpacity());
  }

  /// Answers whether the instance is translucent in it.
  bool ApplyFirstMaterial() {
    const float opacity = instance_.GetOpacity();
    if (KLRMaterial* material = instance_.GetMaterial(0)) {
      // ApplyMaterial must come first in the condition, since it also sets the device up.
      return ApplyMaterial(context_, *material, opacity * material->GetOpacity()) || opacity < 1;
    }
    ApplyGeometryColor();
    return opacity < 1;
  }

  void ApplyGeometryColor() {
    device_.SetColor(geometry_.GetColor());
    device_.SetOpacity(instance_.GetOpacity());
    // Clears the bump texture, so that one from an earlier material does not carry over.
    device_.SetTexture(nullptr, {}, TextureStage::Bump);
    device_.SetTexture(context_.lightSurface, {}, TextureStage::Light);
  }

  void FillTriangles(uint32_t first, uint32_t count) {
    if (count == 0) return;
    const auto run = [=](IRasterDevice::Indices corners) {
      // Counts are in triangles: first = 4 and count = 2 select the corners 12 to 17. The products
      // are taken in size_t, so they cannot wrap at 32 bits. A mesh without normals or texture
      // coordinates passes an empty span on, as a subspan beyond its end would be undefined.
      return corners.empty() ? corners : corners.subspan(size_t{3} * first, size_t{3} * count);
    };
    device_.SetFaceBase(first);
    Commit();
    device_.DrawTriangles(run(mesh_.positionIndices), run(mesh_.CornerNormals()), run(mesh_.CornerTexCoords()));
  }

  void FillQuads() {
    if (mesh_.QuadCount() == 0) return;
    Commit();
    device_.DrawSegments(mesh_.quadIndices);
  }

  /// A faint second coat that ignores depth, so that the hidden parts show through.
  void FillOverlay(uint32_t first, uint32_t count) {
    if (IsPicking() || geometry_.GetRenderStyle() != KLRGeometry3d::kOverlayStyle) return;
    // Both are put back below, because more runs, quads or the other side may follow under the
    // same state.
    const float opacity = device_.GetOpacity();
    const bool zBuffer = device_.GetZBuffer();
    device_.SetOpacity(kOverlayOpacity);
    device_.SetZBuffer(false);
    FillTriangles(first, count);
    device_.SetOpacity(opacity);
    device_.SetZBuffer(zBuffer);
  }

  // Comes before each draw, after the state for it is complete. It also notes that a visible pass
  // drew something; the shadow's plane alone does not count as content.
  void Commit() {
    device_.CommitState();
    if (context_.IsVisible() && &instance_ != context_.shadowPlane) context_.contentDrawn = true;
  }

  RenderContext& context_;
  IRasterDevice& device_;
  KLRInstance3d& instance_;
  const KLRGeometry3d& geometry_;
  const Mesh& mesh_;
  uint32_t effects_;
};

// Runs before the mesh is drawn, so a drawn instance covers the tint wherever it has opaque
// pixels. Only 32-bit frames are tinted.
void TintForDebugging(const RenderContext& context, const Rect& rect, uint32_t tint) {
  if (!context.settings.debugOverlay || !context.IsVisible()) return;
  const SurfaceDesc* frame = context.device.GetSurfaceDesc();
  if (!frame || frame->bitsPerPixel != 32) return;

  PixelCanvas canvas;
  canvas.clipRect = context.device.GetClipRect();
  canvas.transparency = kTintTransparency;
  canvas.FillRect(*frame, rect, tint);
}

bool IsOccluded(const RenderContext& context, const DisplayListEntry& entry) {
  if (!context.settings.occlusionTest || context.pass == PassKind::Shadow) return false;
  // The rectangle is widened by the fringe, so that smoothed edges reaching past it are tested as
  // well.
  return !context.device.TestRectVisible(WithFringe(entry.screenRect), entry.maxDepth, context.IsVisible());
}

void SetRenderModeOfPass(const RenderContext& context, KLRInstance3d& instance) {
  if (context.pass == PassKind::Pick) {
    context.device.SetRenderMode(RenderMode::Pick);
    context.device.SetPickId(0, &instance);
  } else if (context.pass == PassKind::Shadow) {
    context.device.SetRenderMode(RenderMode::Flat);
  } else {
    // The first material decides for the whole instance; in FillByMaterial each run with a
    // material then sets its own mode.
    SetRenderModeOf(context, instance.GetMaterial(0));
  }
}

}  // namespace

bool DrawMesh(RenderContext& context, const DisplayListEntry& entry, const KLRGeometry3d& geometry) {
  const bool occluded = IsOccluded(context, entry);
  ++(occluded ? context.stats.culledEntries : context.stats.drawnEntries);
  TintForDebugging(context, entry.screenRect, occluded ? kCulledTint : kDrawnTint);
  // Hidden is not the same as empty, so the answer is still true.
  if (occluded) return true;

  IRasterDevice& device = context.device;
  KLRInstance3d& instance = *entry.instance;
  // Saved because drawing may change it, and the next entry must start from the same bias.
  const float edgeBias = device.GetEdgeBias();
  // Until a measurement exists, the device's present setting is kept.
  const uint32_t effects =
      context.quality.HasMeasurement() ? context.quality.AffordsEffects() : device.GetState(RasterState::Effects);

  SetRenderModeOfPass(context, instance);
  device.SetState(RasterState::Effects, effects);
  // A wire frame must not depend on whether some edge pass came before it.
  device.SetAntiAlias(context.AntiAliases());
  const bool withinDepthLimit = device.GetDepthLimit() >= entry.maxDepth;
  const bool prepared = geometry.Draw(device, entry.matrix, entry.matrix.GetInverse(), withinDepthLimit);
  if (prepared) {
    SurfacePainter(context, instance, geometry, effects).Draw();
    context.stats.verticesDrawn += geometry.GetMesh().VertexCount();
    context.stats.trianglesDrawn += geometry.GetFaceCount();
    DrawEdgePass(context, instance, geometry, effects);
  }

  // Put back even when the geometry had nothing to draw, as the render mode and effects were
  // already set by then.
  device.SetEdgeBias(edgeBias);
  device.SetState(RasterState::Effects, effects);
  device.SetStateFloat(RasterFloatState::SpecularWrap, 0);
  return prepared;
}

}  // namespace dioramix
