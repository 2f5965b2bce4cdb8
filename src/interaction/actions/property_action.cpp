#include "interaction/actions/property_action.h"

#include "interaction/script_context.h"
#include "scene/objects/geometry3d.h"
#include "scene/objects/instance2d.h"
#include "scene/objects/instance3d.h"
#include "scene/objects/material.h"
#include "scene/objects/texture.h"
#include "scene/scene.h"

namespace dioramix {
namespace {

/// Such an object does not know the instances that show it, so it cannot ask for a new frame itself.
bool IsShownByInstances(IKLRComponent* object) {
  return As<KLRMaterial>(object) || As<KLRTexture>(object) || As<KLRGeometry3d>(object) || As<KLRInstance2d>(object);
}

/// Whether a copy that adds nothing could be made but for the destination's missing property. It then does nothing
/// and succeeds, so that the transition that runs it goes on.
bool LacksOnlyTheDestination(const ScriptBinding& destination, const ScriptBinding& source) {
  return destination.component && source.component && destination.property != 0 && source.property != 0 &&
         !destination.component->HasProperty(destination.property);
}

}  // namespace

ResultCode KLRPropertyAction::Execute(KLRScriptContext& context, KLRScene* scene) {
  const bool isCopy = kind_ == PropertyActionKind::Copy;
  const std::optional<ScriptBinding> destination = context.LookupVariable(isCopy ? "Dest" : "Target");
  const std::optional<ScriptBinding> source = context.LookupVariable(isCopy ? "Src" : "Value");
  if (!destination || !source) return kBadArgument;

  const bool creates = kind_ == PropertyActionKind::Set;
  if (!creates && LacksOnlyTheDestination(*destination, *source)) return kOk;

  IKLRComponent* target = destination->component.Get();
  if (scene && IsShownByInstances(target)) scene->GetRootInstance()->SetFlag(InstanceFlag::Changed, true);
  return CopyPropertyConverted(target, destination->property, source->component.Get(), source->property, creates);
}

}  // namespace dioramix
