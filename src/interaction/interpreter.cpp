/*
 * Keeps a table of actions, in which a command's id is its index, and a second one from names to
 * ids. A scene with services must be set before RegisterBuiltins, which fails otherwise. Execute
 * runs a command by its id and RunAction an action with parameters of its own; both end in Run,
 * which limits how deep and how often commands may start one another.
 */
#include "interaction/interpreter.h"

#include "foundation/scoped_value.h"
#include "interaction/actions/camera_action.h"
#include "interaction/actions/load_action.h"
#include "interaction/actions/message_actions.h"
#include "interaction/actions/object_drag.h"
#include "interaction/actions/property_action.h"
#include "interaction/actions/script.h"
#include "scene/scene.h"

namespace dioramix {

KLRInterpreter::KLRInterpreter() = default;
KLRInterpreter::~KLRInterpreter() = default;

ComPtr<KLRInterpreter> KLRInterpreter::Of(const KLRScene* scene) {
  return scene ? Query<KLRInterpreter>(scene->GetInterpreter()) : nullptr;
}

void KLRInterpreter::SetScene(KLRScene* scene) { scene_ = scene; }

ResultCode KLRInterpreter::RegisterBuiltins() {
  if (!scene_ || !scene_->GetServices()) return kNotFound;

  const ComPtr<IKLRAction> set = MakeObject<KLRPropertyAction>(PropertyActionKind::Set);
  const ComPtr<IKLRAction> drag = MakeObject<KLRObjectDrag>();
  RegisterCommand("KLRCameraNavi", *MakeObject<KLRCameraAction>());
  RegisterCommand("KLRSetProperty", *set);
  RegisterCommand("KLSetProperty", *set);
  RegisterCommand(kAssignPropertyCommand, *MakeObject<KLRPropertyAction>(PropertyActionKind::Assign));
  RegisterCommand("KLRCopyProperty", *MakeObject<KLRPropertyAction>(PropertyActionKind::Copy));
  RegisterCommand("KLRDrag", *drag);
  RegisterCommand("KLRMoveObject", *drag);
  RegisterCommand("KLRLoadKLX", *MakeObject<KLRLoadKLXAction>());
  RegisterCommand("KLRPingURL", *MakeObject<KLRPingURLAction>());
  RegisterCommand("PostMessage", *MakeObject<KLRPostMessageAction>());
  builtinCount_ = GetCommandCount();
  return kOk;
}

CommandId KLRInterpreter::RegisterCommand(std::string_view name, IKLRAction& action) {
  const CommandId id = GetCommandCount();
  commands_.emplace_back(&action);
  // A name registered again points to the new id, while the earlier action stays in the table
  // under its old one.
  if (!name.empty()) ids_[std::string(name)] = id;
  return id;
}

CommandId KLRInterpreter::FindCommand(std::string_view name) const {
  const auto found = ids_.find(name);
  return found == ids_.end() ? kNoCommand : found->second;
}

// The view points into the key held by `ids_`, so it lasts no longer than that entry.
std::optional<std::string_view> KLRInterpreter::FindCommandName(CommandId id) const {
  for (const auto& [name, named] : ids_) {
    if (named == id) return name;
  }
  return std::nullopt;
}

CommandReach KLRInterpreter::GetReach(CommandId id) const {
  if (!IsValidCommand(id)) return {.depth = 0, .commands = 0};
  const auto* list = As<KLRScript>(commands_[id].Get());
  return list ? list->GetReach() : CommandReach{};
}

ResultCode KLRInterpreter::Execute(CommandId id) {
  if (id == kNoCommand) return kOk;
  return IsValidCommand(id) ? Run(*commands_[id]) : kBadArgument;
}

bool KLRInterpreter::RunAction(IKLRAction& action, KLRPropertyList* parameters) {
  // Declared before `frame` so as to outlive it: the action may drop the last other reference to
  // this interpreter, whose `context_` the frame uses.
  const ComPtr<KLRInterpreter> self = this;
  const ScopedFrame frame(context_, parameters, scene_.Get());
  return frame && Run(action) == kOk;
}

ResultCode KLRInterpreter::Run(IKLRAction& action) {
  // Refilled for an outermost command, so nested ones share what is left: a command that executes
  // two others takes three in all.
  if (depth_ == 0) commandsLeft_ = kMaxNestedCommands;
  if (depth_ == kMaxDepth || commandsLeft_ == 0) return kBadArgument;
  --commandsLeft_;

  const ComPtr<IKLRAction> held = &action;
  // A copy, as the action may call SetScene while it still works with the scene it was given.
  const ComPtr<KLRScene> scene = scene_;
  const ScopedValue depth(depth_, depth_ + 1);
  return action.Execute(context_, scene.Get());
}

}  // namespace dioramix
