/*
 * Turns the materials of instances and meshes into device state for painting.
 */
#include "scene/render/mesh_style.h"

#include "scene/objects/instance3d.h"
#include "scene/objects/material.h"
#include "scene/objects/mesh.h"

namespace dioramix {

std::span<const uint32_t> FaceMaterialsOf(const Mesh& mesh) {
  // A list of another length cannot be matched to the triangles; the empty answer makes the mesh
  // painter fill the mesh as a whole.
  if (mesh.faceMaterials.size() != mesh.FaceCount()) return {};
  return mesh.faceMaterials;
}

KLRMaterial* MaterialAt(const KLRInstance3d& instance, uint32_t index) {
  return instance.GetMaterial(static_cast<int32_t>(index));
}

void SetRenderModeOf(const RenderContext& context, const KLRMaterial* material) {
  if (material && material->GetRenderMode() != RenderMode::Default) {
    context.device.SetRenderMode(material->GetRenderMode());
    return;
  }
  context.device.SetRenderMode(context.settings.renderMode);
  // Keeps the texture of an earlier material from showing.
  context.device.SetTexture(nullptr, {}, TextureStage::Diffuse);
}

bool ApplyMaterial(const RenderContext& context, KLRMaterial& material, float opacity) {
  // The opacity is only lent: the material gets its own back, but not before IsTransparent has
  // judged it with the lent one.
  const float own = material.GetOpacity();
  material.SetOpacity(opacity);
  material.Apply(context.device, context.lightSurface);
  const bool translucent = material.IsTransparent();
  material.SetOpacity(own);
  return translucent;
}

}  // namespace dioramix
