/*
 * Makes "IF" blocks transparent to a walk over siblings: SkipToElement goes down into a block that
 * holds and steps over one that does not, and NodeAfter climbs back out at the end.
 */
#include "loader/element_list.h"

namespace dioramix {
namespace {

bool IsBlock(const KLRXmlNode* node) { return node && node->IsElement() && node->GetName() == "IF"; }

bool IsReadable(const KLRXmlNode& node) {
  return node.IsElement() && !node.GetName().empty() && node.GetName().front() != '!';
}

/// The end of a block's children leads on to what follows the block.
KLRXmlNode* NodeAfter(const KLRXmlNode* node) {
  while (!node->GetNextSibling() && IsBlock(node->GetParent())) node = node->GetParent();
  return node->GetNextSibling();
}

}  // namespace

KLRXmlNode* SkipToElement(KLRXmlNode* node, const LoadEnvironment& environment) {
  while (node && (IsBlock(node) || !IsReadable(*node))) {
    // An empty block is not entered, since its null first child would end the walk although more
    // may follow the block.
    const bool enters = IsBlock(node) && node->GetFirstChild() && EvaluateCond(*node, environment);
    node = enters ? node->GetFirstChild() : NodeAfter(node);
  }
  return node;
}

KLRXmlNode* NextElement(const KLRXmlNode& element, const LoadEnvironment& environment) {
  return SkipToElement(NodeAfter(&element), environment);
}

}  // namespace dioramix
