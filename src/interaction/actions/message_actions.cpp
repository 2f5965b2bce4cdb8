/*
 * Passes a script's parameters or a stored name on to the scene or its host, without waiting for
 * an outcome.
 */
#include "interaction/actions/message_actions.h"

#include "interaction/event.h"
#include "interaction/script_context.h"
#include "scene/scene.h"

namespace dioramix {

ResultCode KLRPostMessageAction::Execute(KLRScriptContext& context, KLRScene* scene) {
  const std::optional<String> message = context.GetVariableAs<String>("Message");
  if (!scene || !message) return kFailed;
  return PostNamedEvent(*scene, *message, context.GetVariableAs<float>("Delay").value_or(0)) ? kOk : kOutOfMemory;
}

ResultCode KLRPingURLAction::Execute(KLRScriptContext& context, KLRScene* scene) {
  const std::optional<String> path = context.GetVariableAs<String>("Path");
  if (!scene || !path) return kFailed;
  // The null stands where a listener could go. A scene without host services skips the request and
  // still succeeds.
  if (IHostServices* services = scene->GetServices()) services->RequestUrl(*path, nullptr);
  return kOk;
}

ResultCode KLRCallByNameAction::Execute(KLRScriptContext& /*context*/, KLRScene* scene) {
  // Without a scene or a name there is nothing to append, which counts as success.
  return !scene || name_.IsEmpty() || scene->AppendTrackingText(name_) ? kOk : kOutOfMemory;
}

}  // namespace dioramix
