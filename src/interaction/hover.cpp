/*
 * Turns the hits of a pick into what the pointer is over, and moves the scene's focus, whose label
 * is unfolded while it lasts. FindHover leaves the instances as they are; SetFocus changes
 * collapse flags and marks what must be drawn again.
 */
#include "interaction/hover.h"

#include "scene/objects/instance2d.h"
#include "scene/scene.h"

namespace dioramix {
namespace {

KLRInstance3d& ClickReceiver(KLRInstance3d& hit) {
  KLRInstance3d* instance = &hit;
  while (instance->GetParent() && instance->TestFlag(InstanceFlag::ClicksToParent)) instance = instance->GetParent();
  return *instance;
}

/// A label stands for the instance that it annotates.
KLRInstance3d& Annotated(KLRInstance3d& instance) {
  return instance.GetLayer2d() && instance.GetParent() ? *instance.GetParent() : instance;
}

void MarkForRedraw(KLRInstance3d& instance) {
  instance.PropagateFlag(InstanceFlag::Changed);
  SetFlagOnSubtree(instance, kChangeMarks, true);
}

bool FoldLabel(KLRInstance3d& instance) {
  KLRInstance3d* label = instance.GetChild(0);
  if (!label || (label->GetLayer2d() && label->GetLayer2d()->IsAlwaysVisible())) return false;
  label->SetFlag(InstanceFlag::Collapsed, true);
  MarkForRedraw(instance);
  return true;
}

void UnfoldLabel(KLRInstance3d& instance) {
  if (KLRInstance3d* label = instance.GetChild(0)) label->SetFlag(InstanceFlag::Collapsed, false);
  MarkForRedraw(instance);
}

}  // namespace

Hover FindHover(std::span<const PickHit> hits) {
  Hover hover;
  bool climbed = false;
  // Goes from the last drawn hit, the nearest, to the farthest. Say a ball with an unclickable
  // label lies before a plain wall: the ball becomes the focus and the loop goes on, then the wall
  // ends it and gives `object` and `part`. With nothing behind the ball, it stays the object and
  // `part` stays kNoPart.
  for (auto hit = hits.rbegin(); hit != hits.rend(); ++hit) {
    hover.object = hit->instance ? &ClickReceiver(*hit->instance) : nullptr;
    if (!hover.object) continue;
    // A tag belongs to the instance that was hit, so once a click has gone to a parent no part is
    // reported, even for a later hit.
    climbed |= hover.object != hit->instance;

    KLRInstance3d& annotated = Annotated(*hover.object);
    const bool hasLabel = annotated.HasLayer2dChild(/*clickableOnly=*/false);
    if (hasLabel && !hover.focus) hover.focus = &annotated;
    if (!hasLabel || annotated.HasLayer2dChild(/*clickableOnly=*/true) || hover.object != &annotated) {
      if (!climbed) hover.part = static_cast<int32_t>(hit->tag);
      break;
    }
  }
  return hover;
}

bool SetFocus(KLRScene& scene, IKLRComponent* object) {
  if (object == scene.GetFocusObject()) return false;

  KLRInstance3d* previous = As<KLRInstance3d>(scene.GetFocusObject());
  const bool folded = previous && FoldLabel(*previous);
  KLRInstance3d* next = As<KLRInstance3d>(object);
  scene.SetFocusObject(next);
  if (next) UnfoldLabel(*next);
  return folded || next;
}

}  // namespace dioramix
