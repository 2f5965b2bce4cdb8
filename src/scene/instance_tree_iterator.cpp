/*
 * Keeps a stack of matrices in step with a walk through a tree.
 */
#include "scene/instance_tree_iterator.h"

namespace dioramix {

void KLRInstanceTreeIterator::Reset(KLRInstance3d* root, const Matrix34& start) {
  walk_.Reset(root);
  parentMatrices_.Clear();
  parentMatrices_.Push(start);
}

KLRInstance3d* KLRInstanceTreeIterator::Next(bool skipChildren) {
  int32_t depth = GetDepth();
  KLRInstance3d* next = walk_.Next(&KLRInstance3d::GetChild, skipChildren);
  if (GetDepth() > depth) parentMatrices_.Push(GetParent()->GetLocalMatrix() * GetParentMatrix());
  // One step may climb several levels, from depth 3 to 1 for example, and each level left drops
  // its matrix.
  for (; depth > GetDepth(); --depth) parentMatrices_.Pop();
  return next;
}

}  // namespace dioramix
