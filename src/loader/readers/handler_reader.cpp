// Handlers, and the state machines that are made of them.

#include <string>

#include "foundation/text_scan.h"
#include "interaction/actions/script_call.h"
#include "interaction/interactor_node.h"
#include "loader/readers/action_record.h"
#include "loader/readers/interaction_readers.h"
#include "loader/readers/property_readers.h"

namespace dioramix {
namespace {

/// A call to the page's script is registered under its text when it is first met.
CommandId FindOrRegisterCommand(KLRInterpreter& interpreter, const KLRActionRecord& record) {
  // An existing command wins, so handlers with the same script text share one command, in the
  // language of the first. An unknown action without a language stays kNoCommand, which
  // AddHandlerRecord reports.
  const CommandId id = interpreter.FindCommand(record.action);
  if (id != kNoCommand || !record.language) return id;
  return interpreter.RegisterCommand(record.action, *MakeObject<KLRScriptCall>(record.action, *record.language));
}

std::optional<String> EndStateOf(const KLRPropertyList& parameters) {
  return GetPropertyAsText(parameters, kEndStateParameter);
}

/// Null if there is nothing to keep.
ComPtr<KLRPropertyList> MakeStateParameters(std::string_view startState, const std::optional<String>& endState) {
  // An end state that is present but empty is still kept; an empty start state is not.
  if (startState.empty() && !endState) return nullptr;
  ComPtr<KLRPropertyList> parameters = MakeObject<KLRPropertyList>();
  if (!startState.empty()) parameters->AddText(kStartStateParameter, startState);
  if (endState) parameters->AddText(kEndStateParameter, *endState);
  return parameters;
}

/// The node that receives interactors; see KLRLoadContext::interactor.
KLRInteractorNode& FindParentNode(KLRInteractorNode& root, const IKLRInteractor* interactor) {
  // Walks the whole tree below the root in preorder. Without an interactor, or if it is not found,
  // the root's first child is taken, and the root itself only when it has no children.
  for (KLRInteractorNode* node = root.GetFirstChild(); interactor && node; node = node->NextPreorder()) {
    if (node->GetInteractor() == interactor) return *node;
  }
  return root.GetFirstChild() ? *root.GetFirstChild() : root;
}

}  // namespace

KLRLoadInstanceContext::KLRLoadInstanceContext(LoadState& load, IKLRComponent* object) : load_(load), object_(object) {}

bool KLRLoadInstanceContext::ReadHandlerAction(KLRXmlNode& element) {
  const std::optional<KLRActionRecord> record = ReadActionAttributes(load_, element);
  if (!record || !AddHandlerRecord(element, *record)) return false;
  // Done only once the handler is accepted. An interactor's handlers have no object and skip this.
  if (object_ && record->parameters->Find("ID")) object_->AddProperty(kClickIndexProperty, property_type::kInt);
  return true;
}

bool KLRLoadInstanceContext::AddHandlerRecord(const KLRXmlNode& element, const KLRActionRecord& record) {
  const auto undefined = [&] {
    load_.ReportError(element, std::string(record.action) + " - action name undefined");
    return false;
  };
  int32_t number = 0;
  // One numeric start state switches the whole set to click counting, and nothing switches it
  // back.
  countsClicks_ |= ParseInt(record.startState, number);

  const ComPtr<KLRInterpreter> interpreter = KLRInterpreter::Of(&load_.GetScene());
  if (!interpreter) return undefined();
  const ScriptCommand command{FindOrRegisterCommand(*interpreter, record), record.parameters,
                              /*sameFrame=*/record.language.has_value()};
  if (command.id == kNoCommand) return undefined();

  // The index stored is the place that push_back fills just below, so nothing may be added to
  // handlers_ in between. If the key exists, emplace changes nothing and gives the earlier
  // handler's index.
  const auto [entry, isNew] = handlerIndex_.emplace(TransitionKey(record.event, record.startState), handlers_.size());
  if (isNew) {
    handlers_.push_back({entry->first, command, nullptr});
    return true;
  }

  Handler& handler = handlers_[entry->second];
  const ComPtr<KLRPropertyList>& earlier = handler.command.parameters;
  // Handlers with the same key share one transition, which has a single end state. A missing end
  // state differs from an empty one, since the optionals are compared.
  if (earlier && EndStateOf(*earlier) != EndStateOf(*record.parameters)) return undefined();
  // Once a list, the handler runs one command more than its actions.
  const CommandReach before =
      handler.list ? handler.list->GetReach() : CommandReach{}.Then(interpreter->GetReach(handler.command.id));
  // Tested before anything is changed, so a refused action leaves the handler as it was.
  if (!CheckReach(load_, element, before.Then(interpreter->GetReach(command.id)))) return false;
  // With actions A, B and C on one key, A is stored directly, B turns the handler into a list of A
  // and B, and C is only appended.
  if (!handler.list) TurnIntoList(*interpreter, entry->second);
  handler.list->AddCommand(command, *interpreter);
  return true;
}

void KLRLoadInstanceContext::TurnIntoList(KLRInterpreter& interpreter, size_t index) {
  Handler& handler = handlers_[index];
  handler.list = MakeObject<KLRScript>();
  // The first action must enter the list before handler.command is overwritten below.
  handler.list->AddCommand(handler.command, interpreter);

  const bool isNamed = object_ && !object_->GetName().IsEmpty();
  // Index 2 of an instance "Door" gives "Door_Script_2". Without a name the command count stands
  // in, in hexadecimal: 26 commands and index 0 give "1a_Script_0".
  const std::string owner = isNamed ? object_->GetName().Str() : FormatText("%x", interpreter.GetCommandCount());
  // The old parameters are still in place while the braces are evaluated, so the end state can be
  // taken from them. The new list holds only the states; each action's own parameters stay with it
  // in the script.
  handler.command = {interpreter.RegisterCommand(owner + "_Script_" + std::to_string(index), *handler.list),
                     MakeStateParameters(handler.key.second, EndStateOf(*handler.command.parameters))};
}

bool KLRLoadInstanceContext::CreateEventHandler(const KLRInteractorSettings& settings, std::string_view name) {
  if (handlers_.empty()) return true;

  KLRInteractorNode* root = load_.GetScene().GetInteractorRoot();
  const ComPtr<KLRStateMachine> machine = MakeObject<KLRStateMachine>(&load_.GetScene());
  // The transitions are added before the machine enters the tree, so a failure leaves the tree
  // unchanged. Click counting begins at "0", whatever start state the settings name.
  if (!root || !AddHandlerTransitions(*machine, countsClicks_ ? "0" : settings.startState.View())) return false;

  machine->SetName(name.empty() ? "Event Handler" : name);
  machine->SetOwner(&load_.GetRepository());
  machine->SetSettings(settings);
  KLRInteractorNode& parent = FindParentNode(*root, load_.GetLoadContext().interactor.Get());
  return parent.InsertChild(machine.Get(), KLRInteractorNode::kAfterFirstChild) != nullptr;
}

bool KLRLoadInstanceContext::AddHandlerTransitions(KLRStateMachine& machine, std::string_view startState) {
  uint32_t clicks = 0;
  for (const Handler& handler : handlers_) {
    const auto& [event, state] = handler.key;
    ComPtr<KLRPropertyList> parameters = handler.command.parameters;
    // A list without states has no parameters, but the click count below needs somewhere to put
    // its end state.
    if (!parameters) parameters = MakeObject<KLRPropertyList>();

    // End states follow the order of reading: three click handlers get 1, 2 and 0, so the third
    // click returns to the start. A handler with its own "EndState" keeps it but still advances
    // the count.
    if (countsClicks_ && event == kClickEvent) {
      // Other events count towards the length too, and stored scenes rely on the cycle ending after one round then.
      if (++clicks == handlers_.size()) clicks = 0;
      if (!parameters->Find(kEndStateParameter)) parameters->AddValue(kEndStateParameter, clicks);
    }
    // Transitions added before a failure stay in the machine.
    if (Failed(machine.AddTransition(state, event, handler.command.id, parameters.Get()))) return false;
  }
  if (!handlers_.empty() && !startState.empty()) machine.SetStartState(startState);
  return true;
}

}  // namespace dioramix
