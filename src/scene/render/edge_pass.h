#pragma once

#include <cstdint>

#include "scene/render/render_context.h"

namespace dioramix {

class KLRGeometry3d;

/// Draws lines over an instance whose faces the device has just filled or classified: in the colours of the surface to
/// smooth it, or in one colour as an outline or a wire frame. Does nothing for an instance that wants neither.
///
/// `effects` is the value of RasterState::Effects for this frame. The device's edge bias may be left changed.
void DrawEdgePass(const RenderContext& context, const KLRInstance3d& instance, const KLRGeometry3d& geometry,
                  uint32_t effects);

}  // namespace dioramix
