#pragma once

#include <cstdint>

#include "scene/render/display_list.h"
#include "scene/render/render_context.h"

namespace dioramix {

/// Lays out the label of `instance` and answers the pixels that it covers, with its shadow and its leader line. Empty
/// when it has no picture or lies behind the viewer.
Rect PlaceLabel(const RenderContext& context, KLRInstance3d& instance, KLRInstance2d& label, const Matrix34& toView);

/// Copies a label that has been placed straight into the frame. A pick records a hit on its picture instead.
void DrawLabel(const RenderContext& context, const DisplayListEntry& entry, KLRInstance2d& label);

/// Runs along the longer axis and then turns by 45 degrees to reach `to`. A line along an axis is always opaque.
void DrawElbowLine(IRasterDevice& device, Point2 from, Point2 to, uint32_t color, float opacity);

}  // namespace dioramix
