#pragma once

#include <cstdint>
#include <span>

#include "scene/render/render_context.h"

namespace dioramix {

class KLRMaterial;
struct Mesh;

/// The values of an instance's edge flag.
enum class EdgeStyle : int32_t {
  Smoothing = 0,   ///< Silhouettes, creases and the borders of materials, in the colours of the surface.
  AllEdges = 1,    ///< Every edge, in the wire colour.
  SharpEdges = 2,  ///< Also every edge between faces that are not coplanar, all in the wire colour.
  Outline = 3,     ///< The edges of `Smoothing`, in the wire colour.
  Unfilled = 4,    ///< The edges of `Smoothing`, and no surface.
};

/// The material index of each triangle; empty unless the mesh has exactly one for each.
std::span<const uint32_t> FaceMaterialsOf(const Mesh& mesh);

/// Null for an index without a material.
KLRMaterial* MaterialAt(const KLRInstance3d& instance, uint32_t index);

/// Sets the material's render mode, or the scene's if it is null or names none.
void SetRenderModeOf(const RenderContext& context, const KLRMaterial* material);

/// Hands the material to the device as if its opacity were `opacity`, and answers whether it is translucent then.
bool ApplyMaterial(const RenderContext& context, KLRMaterial& material, float opacity);

}  // namespace dioramix
