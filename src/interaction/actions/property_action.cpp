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

}  // namespace

ResultCode KLRPropertyAction::Execute(KLRScriptContext& context, KLRScene* scene) {
  const bool isCopy = kind_ == PropertyActionKind::Copy;
  const std::optional<ScriptBinding> destination = context.LookupVariable(isCopy ? "Dest" : "Target");
  const std::optional<ScriptBinding> source = context.LookupVariable(isCopy ? "Src" : "Value");
  if (!destination || !source) return kBadArgument;

  if (scene && IsShownByInstances(destination->component.Get())) {
    scene->GetRootInstance()->SetFlag(InstanceFlag::Changed, true);
  }
  return CopyPropertyConverted(destination->component.Get(), destination->property, source->component.Get(),
                               source->property, /*create=*/kind_ == PropertyActionKind::Set);
}

}  // namespace dioramix
