/*
 * Runs a list of interpreter commands, giving each its own parameter frame unless it shares the
 * list's.
 */
#include "interaction/actions/script.h"

#include <optional>

namespace dioramix {

ResultCode KLRScript::Execute(KLRScriptContext& context, KLRScene* scene) {
  if (!scene) return kFailed;

  KLRInterpreter& interpreter = context.GetInterpreter();
  for (const ScriptCommand& command : commands_) {
    if (!interpreter.IsValidCommand(command.id)) return kBadArgument;
    // Declared inside the loop, so a command's frame ends before the next command starts.
    std::optional<ScopedFrame> frame;
    if (!command.sameFrame && !frame.emplace(context, command.parameters.Get(), scene)) return kBadArgument;
    if (Failed(interpreter.Execute(command.id))) return kBadArgument;
  }
  return kOk;
}

}  // namespace dioramix
