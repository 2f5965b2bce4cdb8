#pragma once

#include "scene/render/display_list.h"
#include "scene/render/render_context.h"

namespace dioramix {

/// Draws the surfaces of an entry, then its edges. A visible pass also brings the instance's translucent flag up to
/// date. False when the geometry has nothing to draw; true also when the device rejects the entry as hidden.
bool DrawMesh(RenderContext& context, const DisplayListEntry& entry, const KLRGeometry3d& geometry);

}  // namespace dioramix
