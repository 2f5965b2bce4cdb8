/*
 * Paints what lies behind the scene, either as a picture stretched flat over the frame or as
 * geometry that surrounds the camera. Draw chooses between them by kind, and falls back to a plain
 * colour when the texture has no surface. The material and texture are looked up afresh on each
 * call, and both Draw and IsDirty depend on IsShown first.
 */
#include "scene/render/backdrop.h"

#include "imaging/image_transformer.h"
#include "scene/objects/material.h"
#include "scene/objects/panorama.h"
#include "scene/render/list_painter.h"

namespace dioramix {
namespace {

// A texture's filter setting. On a flat backdrop, unlike on triangles, every other value means "never".
constexpr int32_t kFilterWhenFast = 0;
constexpr int32_t kFilterAlways = 1;

void DrawFlat(const RenderContext& context, KLRTexture& texture) {
  const SurfaceDesc* frame = context.device.GetSurfaceDesc();
  const std::optional<SurfaceDesc> picture = texture.GetTransformedView();
  if (!frame || !frame->valid || !picture) return;

  const int32_t setting = texture.GetUserValue();
  const bool filtered = setting == kFilterAlways || (setting == kFilterWhenFast && context.quality.AffordsEffects());
  ImageTransformer transformer;
  transformer.filter = filtered ? ImageFilter::Bilinear : ImageFilter::Nearest;
  transformer.clipRect = context.device.GetClipRect();
  // The picture is stretched over the whole frame while clipRect limits what is written, so
  // redrawing a small part keeps the scale and position of the full picture.
  transformer.DrawStretched(*frame, *picture, frame->GetBounds());
}

void DrawAroundCamera(RenderContext& context, KLRInstance3d& instance, const Matrix34& worldToView) {
  DisplayListEntry entry{.instance = &instance,
                         .screenRect = context.device.GetViewRect(),
                         .minDepth = 1,
                         .maxDepth = 1,
                         .matrix = instance.GetLocalMatrix() * worldToView};
  // Without a translation the instance's origin sits at the eye, so the picture turns with the
  // camera but does not shift when the camera moves.
  entry.matrix.SetTranslation({});

  context.device.SetOpacity(1);
  context.device.BeginScene();
  DrawEntry(context, entry);
  context.device.EndScene();
}

}  // namespace

bool Backdrop::IsShown() const {
  const KLRInstance3d* instance = panorama.Get();
  return active && instance && instance->IsDrawn();
}

bool Backdrop::IsDirty() const {
  const KLRMaterial* material = IsShown() ? panorama.Get()->GetMaterial(0) : nullptr;
  if (!material) return false;
  return material->IsDirty() || (material->GetDiffuseTexture() && material->GetDiffuseTexture()->IsDirty());
}

void Backdrop::Draw(RenderContext& context, const Matrix34& worldToView) const {
  if (!IsShown()) return;
  KLRInstance3d& instance = *panorama.Get();
  const KLRMaterial* material = instance.GetMaterial(0);
  KLRTexture* texture = material ? material->GetDiffuseTexture() : nullptr;

  // Tested before kind, so a missing picture gives the back colour even for an unknown kind. The
  // colour must be set first, because SetBackImage with null clears to it.
  if (!texture || !texture->GetSurfaceDesc()) {
    context.device.SetBackColor(context.settings.backColor);
    context.device.SetBackImage(nullptr);
  } else if (kind == panorama_kind::kFlat) {
    DrawFlat(context, *texture);
  } else if (kind == panorama_kind::kSphere || kind == panorama_kind::kCylinder) {
    DrawAroundCamera(context, instance, worldToView);
  }
}

}  // namespace dioramix
