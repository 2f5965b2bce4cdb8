/*
 * Lays labels out on the screen and paints their shadow, picture and leader line. PlaceLabel
 * measures the pixels covered and DrawLabel paints them; both get their geometry from
 * ArrangeParts, so the two agree. ArrangeParts reads the rectangle and the projected points that
 * the label itself holds, so a label has to be placed before it is drawn.
 */
#include "scene/render/label_painter.h"

#include <algorithm>
#include <cmath>

#include "foundation/numeric.h"
#include "imaging/image_transformer.h"
#include "scene/objects/instance2d.h"
#include "scene/objects/material.h"
#include "scene/render/pixel_color.h"

namespace dioramix {
namespace {

constexpr float kOpaqueLineWeight = 256;

// The materials of its instance in which a label keeps its pictures.
constexpr int32_t kContentMaterial = 0;
constexpr int32_t kShadowMaterial = 1;

struct Picture {
  KLRTexture* texture = nullptr;  ///< Null when there is nothing to show.
  SurfaceDesc pixels;
  Rect target;
};

struct LabelParts {
  Picture content;
  Picture shadow;
  Point2 lineStart;
  Point2 lineEnd;
};

// The picture keeps its own size: the target is the image's bounds moved to the label's corner and
// then by `offset`. Without a material, texture or surface the texture stays null, which callers
// test.
Picture PictureAt(const KLRInstance3d& instance, int32_t materialIndex, const Rect& label, int32_t offset) {
  const KLRMaterial* material = instance.GetMaterial(materialIndex);
  KLRTexture* texture = material ? material->GetDiffuseTexture() : nullptr;
  const SurfaceDesc* surface = texture ? texture->GetSurfaceDesc() : nullptr;
  if (!surface) return {};

  const SurfaceDesc pixels = surface->SubRect(texture->GetImageRect());
  return {texture, pixels, pixels.GetBounds().Translated(label.left, label.top).Translated(offset, offset)};
}

// Moves `rect` in place and answers the shift, which ArrangeParts also needs for the line's end.
Point KeepInView(const RenderContext& context, const KLRInstance2d& label, Rect& rect) {
  if (!label.TestFlag(LayerFlag::Clamp)) return {};
  return ClampRectIntoView(context.viewRect, context.settings.edgeEffect != EdgeEffect::None, rect);
}

LabelParts ArrangeParts(const RenderContext& context, const KLRInstance3d& instance, const KLRInstance2d& label) {
  Rect rect = label.GetScreenRect();
  const Point shift = KeepInView(context, label, rect);
  // In 64 bits the one and a half radii cannot overflow before Saturate cuts them back. A radius
  // of 10 starts the shadow 15 pixels to the left of the picture and above it.
  const int64_t radius = label.GetShadowRadius();

  // Whole pixels, cut towards zero: a length of 101, a fraction of 0.5 and a shift of 3 give 53.5
  // and so 53.
  const auto along = [](int32_t length, float fraction, int32_t moved) {
    return std::trunc(static_cast<float>(length) * fraction + static_cast<float>(moved));
  };
  const Point3 track = label.GetProjectedTrackPoint();
  const Point3 middle = label.GetProjectedLabelPoint();
  return {.content = PictureAt(instance, kContentMaterial, rect, 0),
          .shadow = PictureAt(instance, kShadowMaterial, rect, Saturate(-radius - radius / 2)),
          .lineStart = {track.x, track.y},
          .lineEnd = {middle.x + along(rect.Width(), label.GetAnchor().x, shift.x),
                      middle.y + along(rect.Height(), label.GetAnchor().y, shift.y)}};
}

// Rounds down for negative coordinates too, so -0.5 belongs to pixel -1.
Rect PixelAt(Point2 point) { return Rect::FromSize(1, 1).Translated(Floor(point.x), Floor(point.y)); }

void DrawPicture(const RenderContext& context, ImageTransformer& transformer, const Picture& picture, uint32_t color) {
  const SurfaceDesc* frame = context.device.GetSurfaceDesc();
  if (!picture.texture || !frame) return;

  // Other passes leave the mark, so that a normal pass still finds it.
  if (context.pass == PassKind::Normal) picture.texture->SetDirty(false);
  // One transformer serves shadow and content, so whatever differs between them is set for each
  // picture.
  transformer.colour = color;
  transformer.useAlpha = picture.texture->TestFlag(TextureFlag::HasAlpha);
  transformer.DrawStretched(*frame, picture.pixels, picture.target);
}

}  // namespace

Rect PlaceLabel(const RenderContext& context, KLRInstance3d& instance, KLRInstance2d& label, const Matrix34& toView) {
  const View& view = context.view;
  Rect covered = label.ComputeScreenRect(instance, toView, view.screenScale, view.screenOffset, context.viewRect);
  if (covered.IsEmpty()) return {};
  // Only the moved rectangle matters here; ArrangeParts clamps its own copy again.
  KeepInView(context, label, covered);

  // The picture is clamped by itself and the line's start not at all, so both may lie outside the clamped whole.
  const LabelParts parts = ArrangeParts(context, instance, label);
  if (parts.content.texture) covered.Union(parts.content.target);
  if (parts.shadow.texture) covered.Union(parts.shadow.target);
  if (label.TestFlag(LayerFlag::Line)) {
    covered.Union(PixelAt(parts.lineStart));
    covered.Union(PixelAt(parts.lineEnd));
  }
  return covered;
}

void DrawLabel(const RenderContext& context, const DisplayListEntry& entry, KLRInstance2d& label) {
  KLRInstance3d& instance = *entry.instance;
  IRasterDevice& device = context.device;
  if (!instance.IsVisible()) return;

  const bool hasLine = label.TestFlag(LayerFlag::Line);
  // The line's ends depend on these projections. If they fail, the whole label is left out, not
  // just its line.
  if (hasLine && !label.ProjectAnchors(entry.matrix, context.view.screenScale, context.view.screenOffset)) return;
  const LabelParts parts = ArrangeParts(context, instance, label);
  if (!parts.content.texture) return;

  // Picking compares rectangles only: transparent pixels of the picture count as hits, the shadow
  // and the line do not.
  if (context.pass == PassKind::Pick) {
    if (!parts.content.target.Overlaps(device.GetClipRect())) return;
    device.SetPickId(0, &instance);
    device.SetState(RasterState::RecordHit, 0);
    return;
  }

  const uint32_t color = label.GetPackedTextColor();
  // The line's weight is this times 256, so an opacity of 1.5 would otherwise exceed the opaque
  // weight.
  const float lineOpacity = std::clamp(instance.GetOpacity(), 0.f, 1.f);
  if (hasLine) DrawElbowLine(device, parts.lineStart, parts.lineEnd, color, lineOpacity);

  ImageTransformer transformer(parts.content.texture->TestFlag(TextureFlag::InvertAlpha));
  transformer.SetOpacity(instance.GetOpacity());
  transformer.clipRect = device.GetClipRect();
  // The shadow goes first, so that the picture lies over it.
  DrawPicture(context, transformer, parts.shadow, ColorToRGB255(label.GetShadowColor()));
  DrawPicture(context, transformer, parts.content, color);
}

void DrawElbowLine(IRasterDevice& device, Point2 from, Point2 to, uint32_t color, float opacity) {
  if (from.x == to.x || from.y == to.y) return device.DrawLine2D(from.x, from.y, to.x, to.y, color, kOpaqueLineWeight);

  // From (0, 0) to (10, 4) the signs agree, as 6 < 14, and the elbow is at x = 10 - 4 = 6; the
  // rest, (4, 4), is diagonal. To (10, -4) they differ, and 10 + -4 gives 6 again. With equal
  // lengths the first leg has no length.
  const Point2 d = to - from;
  const bool sameSigns = std::abs(d.y - d.x) < std::abs(d.x + d.y);
  const size_t major = std::abs(d.x) > std::abs(d.y) ? 0 : 1;
  Point2 elbow = from;
  elbow[major] += sameSigns ? d[major] - d[1 - major] : d.x + d.y;

  device.DrawLine2D(from.x, from.y, elbow.x, elbow.y, color, opacity * kOpaqueLineWeight);
  device.DrawLine2D(elbow.x, elbow.y, to.x, to.y, color, opacity * kOpaqueLineWeight);
}

}  // namespace dioramix
