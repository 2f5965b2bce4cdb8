#pragma once

#include <cstdint>

#include "component/component_object.h"
#include "foundation/inline_stack.h"
#include "foundation/matrix34.h"
#include "scene/objects/instance3d.h"
#include "scene/tree_walk.h"

namespace dioramix {

/// Walks the instances below a root, depth first and parents first, and accumulates their matrices. It allocates
/// nothing down to a depth of 64 and holds no references: the tree must stay as it is meanwhile.
///
/// It starts at the root, which `Next` never answers:
///
///   KLRInstanceTreeIterator it(&root);
///   while (KLRInstance3d* below = it.Next()) ...
///   for (KLRInstance3d* any = &root; any; any = it.Next()) ...
class KLRInstanceTreeIterator {
 public:
  /// `start` stands for everything above the root.
  explicit KLRInstanceTreeIterator(KLRInstance3d* root = nullptr, const Matrix34& start = Matrix34::Identity()) {
    Reset(root, start);
  }
  void Reset(KLRInstance3d* root, const Matrix34& start = Matrix34::Identity());

  /// Null at the end. Empty slots are passed over, and with `skipChildren` so is all below the current instance.
  KLRInstance3d* Next(bool skipChildren = false);

  KLRInstance3d* GetCurrent() const { return walk_.GetCurrent(); }
  /// Null at the root.
  KLRInstance3d* GetParent() const { return walk_.GetParent(); }
  /// 0 at the root, 1 at its children.
  int32_t GetDepth() const { return walk_.GetDepth(); }

  /// The product of the local matrices above the current instance, and `start`.
  const Matrix34& GetParentMatrix() const { return parentMatrices_.Top(); }
  /// The same with the current instance's own matrix; there must be one.
  Matrix34 GetWorldMatrix() const { return GetCurrent()->GetLocalMatrix() * GetParentMatrix(); }

 private:
  TreeWalk<KLRInstance3d> walk_;
  InlineStack<Matrix34, 65> parentMatrices_;  ///< `start`, then one for each level.
};

/// KLRInstanceTreeIterator for components outside the library.
class IKLRInstanceIterator : public virtual IUnknown {
 public:
  static constexpr Guid kId{"DD867A85-0360-4BFE-B6A6-8AD095544E6E"};

  /// A null `start` is the identity.
  virtual void Reset(KLRInstance3d* root, const Matrix34* start) = 0;
  virtual KLRInstance3d* GetCurrent() const = 0;
  virtual KLRInstance3d* GetParent() const = 0;
  virtual Matrix34 GetParentMatrix() const = 0;
  virtual KLRInstance3d* Next(bool skipChildren) = 0;

  bool HasParent() const { return GetParent() != nullptr; }
  KLRInstance3d* NextNode() { return Next(false); }
};

class KLRInstanceIterator : public Implements<KLRInstanceIterator, IKLRInstanceIterator> {
 public:
  void Reset(KLRInstance3d* root, const Matrix34* start) override {
    iterator_.Reset(root, start ? *start : Matrix34::Identity());
  }
  KLRInstance3d* GetCurrent() const override { return iterator_.GetCurrent(); }
  KLRInstance3d* GetParent() const override { return iterator_.GetParent(); }
  Matrix34 GetParentMatrix() const override { return iterator_.GetParentMatrix(); }
  KLRInstance3d* Next(bool skipChildren) override { return iterator_.Next(skipChildren); }

 private:
  KLRInstanceTreeIterator iterator_;
};

}  // namespace dioramix
