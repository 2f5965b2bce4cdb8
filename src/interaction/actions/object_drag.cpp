/*
 * Drags one instance by lending it to the scene's selection for the length of a single call.
 */
#include "interaction/actions/object_drag.h"

#include "interaction/event.h"
#include "interaction/script_context.h"
#include "scene/objects/instance3d.h"
#include "scene/scene.h"

namespace dioramix {
namespace {

constexpr float kAmountPerPixel = 0.01f;

}  // namespace

ResultCode KLRObjectDrag::Execute(KLRScriptContext& context, KLRScene* scene) {
  std::optional<ScriptBinding> target = context.LookupVariable("Target");
  if (!target) target = context.LookupVariable(kThatVariable);
  const ComPtr<KLRInstance3d> instance = target ? Query<KLRInstance3d>(target->component) : nullptr;
  if (!instance) return kBadArgument;

  if (const KLREvent* event = scene ? As<KLREvent>(scene->GetCurrentEvent()) : nullptr) {
    // `ManipulateSelection` works on whatever is selected, so the instance is selected first. Its
    // earlier state is put back afterwards, which keeps an instance that was already selected in
    // the selection.
    const bool wasSelected = instance->IsSelected();
    instance->SetSelected(true);
    scene->ManipulateSelection(ToPoint(event->GetPreviousPoint()), ToPoint(event->GetPoint()), kAmountPerPixel);
    instance->SetSelected(wasSelected);
  }
  return kOk;
}

}  // namespace dioramix
