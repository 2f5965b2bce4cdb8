#pragma once

#include <string_view>

#include "scene/object_resolver.h"

namespace dioramix {

class IKLRTimeBase;
class KLRInstance3d;
class KLRMaterial;

/// Looks for one name of an object path in or below an object. Every search answers null when nothing matches.
struct NameSearch {
  std::string_view name;
  ResolverKindMask kinds;

  /// The first table that `kinds` names; all of them when it names none or has `Any`. `scene` may be null.
  IKLRComponent* InRepository(const KLRRepository& repository, KLRScene* scene) const;

  /// The panorama, or else as from the root instance.
  IKLRComponent* InScene(KLRScene& scene) const;

  /// The instance or one of its parts. Failing that, a child instance whatever `kinds` says, or with `Deep` the
  /// shallowest match below, the first among equals.
  IKLRComponent* InInstances(KLRInstance3d& root) const;

  /// The material, whatever `kinds` says, or its diffuse or light texture.
  IKLRComponent* InMaterial(KLRMaterial& material) const;

  /// The element or one of its targets; failing that, likewise among its children, or with `Deep` all below it.
  IKLRComponent* InTimeElements(IKLRTimeBase& root) const;

  bool Wants(ResolverKindMask kind) const { return kinds.Has(kind | ResolverKind::Any); }
  bool Names(const IKLRComponent* component) const { return component && component->GetName() == name; }
};

}  // namespace dioramix
