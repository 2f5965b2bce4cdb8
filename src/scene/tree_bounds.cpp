/*
 * Walks a tree of instances and joins the boxes of their geometry into one.
 */
#include "scene/tree_bounds.h"

#include <optional>

#include "scene/instance_tree_iterator.h"
#include "scene/objects/geometry3d.h"

namespace dioramix {

Box3 MeasureTree(KLRInstance3d& root) {
  std::optional<Box3> total;
  // Cancels the root's own matrix, so moving the root leaves the result unchanged.
  const Matrix34 toRoot = root.GetLocalMatrix().GetInverse();
  KLRInstanceTreeIterator walk(&root);
  for (KLRInstance3d* instance = &root; instance; instance = walk.Next()) {
    const KLRGeometry3d* geometry = instance->GetGeometry();
    if (!geometry) continue;
    const Box3 box = (geometry->GetObjectMatrix() * walk.GetWorldMatrix() * toRoot).TransformBox(geometry->GetBounds());
    // Starting from the first box keeps the origin out: spans 5 to 6 and 8 to 9 give 5 to 9.
    if (!total) total = box;
    total->Union(box);
  }
  return total.value_or(Box3{});
}

}  // namespace dioramix
