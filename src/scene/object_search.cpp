/*
 * Finds the object that one name of a path stands for, either in the repository's tables or by
 * testing objects of the instance tree and the time tree. The tree searches test the starting
 * object and its parts first, and descend only when that fails. Both descend through
 * `SearchBelow`, which takes a match function for the node type and lets a shallow match replace a
 * deeper one found earlier.
 */
#include "scene/object_search.h"

#include <limits>

#include "component/repository.h"
#include "scene/objects/geometry3d.h"
#include "scene/objects/instance3d.h"
#include "scene/objects/material.h"
#include "scene/objects/texture.h"
#include "scene/scene.h"
#include "scene/time_interfaces.h"
#include "scene/tree_walk.h"

namespace dioramix {
namespace {

constexpr int32_t kAnyDepth = std::numeric_limits<int32_t>::max();

struct KindTable {
  ResolverKind kind;
  FourCC code;
};

// The order counts: `InRepository` searches only the first row whose kind is in the mask, so
// Instance together with Material looks in "inst" alone.
constexpr KindTable kKindTables[] = {
    {ResolverKind::Instance, "inst"_cc}, {ResolverKind::Material, "mat_"_cc},    {ResolverKind::Geometry, "geom"_cc},
    {ResolverKind::Texture, "txtr"_cc},  {ResolverKind::TimeElement, "time"_cc}, {ResolverKind::Interactor, "intr"_cc},
    {ResolverKind::Layer, "gm2d"_cc},
};

IKLRComponent* MatchInInstance(const NameSearch& search, KLRInstance3d& instance) {
  if (search.Wants(ResolverKind::Instance) && search.Names(&instance)) return &instance;

  KLRGeometry3d* geometry = search.Wants(ResolverKind::Geometry) ? instance.GetGeometry() : nullptr;
  if (geometry && (search.Names(geometry) || search.name == "KLRGeometry")) return geometry;

  if (!search.Wants(ResolverKind::Material)) return nullptr;
  // The keyword needs exactly one material; with two or more it is compared like an ordinary name.
  if (instance.GetMaterialCount() == 1 && search.name == "KLRMaterial") return instance.GetMaterial(0);
  for (int32_t i = 0; i < instance.GetMaterialCount(); ++i) {
    KLRMaterial* material = instance.GetMaterial(i);
    // Textures are tested slot by slot along with their material, so a texture in slot 0 wins over
    // a material of the same name in slot 1.
    if (IKLRComponent* found = material ? search.InMaterial(*material) : nullptr) return found;
  }
  return nullptr;
}

IKLRComponent* MatchInTimeElement(const NameSearch& search, IKLRTimeBase& element) {
  if (search.Wants(ResolverKind::TimeElement) && search.Names(&element)) return &element;

  const IKLRAnimator* animator = search.Wants(ResolverKind::Targets) ? AsAnimator(&element) : nullptr;
  for (int32_t i = 0; animator && i < animator->GetTargetCount(); ++i) {
    if (search.Names(animator->GetTarget(i))) return animator->GetTarget(i);
  }
  return nullptr;
}

/// The shallowest match below `root`, and the first of those.
template <class Node, class GetChild>
IKLRComponent* SearchBelow(const NameSearch& search, Node& root, GetChild getChild,
                           IKLRComponent* (*match)(const NameSearch&, Node&)) {
  IKLRComponent* best = nullptr;
  int32_t deepest = search.kinds.Has(ResolverKind::Deep) ? kAnyDepth : 1;
  TreeWalk<Node> walk(&root);
  while (Node* node = deepest > 0 ? walk.Next(getChild, walk.GetDepth() >= deepest) : nullptr) {
    // A match at depth 3 lowers `deepest` to 2. Nodes still to come at depth 3 are then skipped,
    // while one at depth 2 can replace the match. A match at depth 1 ends the walk.
    if (IKLRComponent* found = walk.GetDepth() <= deepest ? match(search, *node) : nullptr) {
      best = found;
      deepest = walk.GetDepth() - 1;
    }
  }
  return best;
}

}  // namespace

IKLRComponent* NameSearch::InRepository(const KLRRepository& repository, KLRScene* scene) const {
  const bool backBuffer = name == "BackBuffer";
  for (const KindTable& table : kKindTables) {
    if (kinds.Has(ResolverKind::Any) || !kinds.Has(table.kind)) continue;
    // Leaves the loop so that the keyword still works when the path asks for a texture, instead of
    // being looked up as a texture's name.
    if (backBuffer && table.kind == ResolverKind::Texture) break;
    return repository.FindByName(name, table.code);
  }
  if (backBuffer) return scene ? scene->GetBackBuffer() : nullptr;
  if (name == "KLRScene" || name == "KLRCamera") return scene;
  if (name == "KLRPanorama") return scene ? scene->GetPanorama() : nullptr;
  return repository.FindByNameAll(name);
}

IKLRComponent* NameSearch::InScene(KLRScene& scene) const {
  return Names(scene.GetPanorama()) ? scene.GetPanorama() : InInstances(*scene.GetRootInstance());
}

IKLRComponent* NameSearch::InInstances(KLRInstance3d& root) const {
  if (IKLRComponent* found = MatchInInstance(*this, root)) return found;
  // Without `Deep` children are matched by their own names alone: Car.Wheel finds a child Wheel,
  // but not a child's material called Wheel.
  const NameSearch below = {name, kinds.Has(ResolverKind::Deep) ? kinds : ResolverKind::Instance};
  return SearchBelow(below, root, &KLRInstance3d::GetChild, MatchInInstance);
}

IKLRComponent* NameSearch::InMaterial(KLRMaterial& material) const {
  if (Names(&material)) return &material;
  if (!Wants(ResolverKind::Texture)) return nullptr;

  KLRTexture* diffuse = material.GetDiffuseTexture();
  if (diffuse && (Names(diffuse) || name == "KLRDiffTexture")) return diffuse;
  KLRTexture* light = material.GetLightTexture();
  // `light` may be null here, and the keyword then answers null like any failed search.
  return Names(light) || name == "KLRLightTexture" ? light : nullptr;
}

IKLRComponent* NameSearch::InTimeElements(IKLRTimeBase& root) const {
  if (IKLRComponent* found = MatchInTimeElement(*this, root)) return found;
  return SearchBelow(*this, root, &IKLRTimeBase::GetChildTime, MatchInTimeElement);
}

}  // namespace dioramix
