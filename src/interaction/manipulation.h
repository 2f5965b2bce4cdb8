#pragma once

// The bodies of KLRScene's operations of the same names.

#include "foundation/point.h"

namespace dioramix {

class KLRScene;

/// The points are in view pixels. `factor` is what one pixel is worth: in radians, in growth, and in units of depth
/// while Alt is held.
void ManipulateSelection(KLRScene& scene, Point previous, Point current, float factor);

void FitToUnitBox(KLRScene& scene);

}  // namespace dioramix
