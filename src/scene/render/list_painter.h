#pragma once

#include "scene/render/display_list.h"
#include "scene/render/render_context.h"

namespace dioramix {

/// Draws an entry's geometry, or without one its label. False only for a geometry that has nothing to draw.
bool DrawEntry(RenderContext& context, const DisplayListEntry& entry);

/// Draws the entries of a sorted list that reach into the device's clip, and answers the rectangle around them.
///
/// Render layers go from the highest to the lowest, sharing one depth buffer. Within each, opaque instances come first,
/// then translucent ones from back to front, then labels.
Rect DrawDisplayList(RenderContext& context, const DisplayList& list);

}  // namespace dioramix
