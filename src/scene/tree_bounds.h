#pragma once

#include "foundation/box3.h"

namespace dioramix {

class KLRInstance3d;

/// The bounds of all geometry in the tree, in the space of the root's children; the origin when there is none.
Box3 MeasureTree(KLRInstance3d& root);

}  // namespace dioramix
