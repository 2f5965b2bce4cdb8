// The "KLRAction" element, and the commands in it.

#include <string>

#include "component/component_versions.h"
#include "interaction/actions/event_action.h"
#include "interaction/actions/load_action.h"
#include "interaction/actions/message_actions.h"
#include "interaction/actions/script_call.h"
#include "loader/load_check.h"
#include "loader/readers/action_record.h"
#include "loader/readers/attributes.h"
#include "loader/readers/interaction_readers.h"
#include "loader/xml/xml_writer.h"

namespace dioramix {
namespace {

constexpr std::string_view kScript = "Script";
constexpr std::string_view kTrackingComponent = "IDataTracking";

/// Null on failure. The scene has an interpreter.
using ActionReader = ComPtr<IKLRAction> (*)(LoadState&, KLRXmlNode&);

// Builds one script out of the children, in their order. Each child is resolved to a command id,
// which is what the script stores, along with the child's parameters. One child that fails drops
// the whole script.
ComPtr<IKLRAction> ReadScriptCommands(LoadState& load, KLRXmlNode& element) {
  const ComPtr<KLRInterpreter> interpreter = KLRInterpreter::Of(&load.GetScene());
  const ComPtr<KLRScript> script = MakeObject<KLRScript>();
  for (const KLRXmlNode& child : load.Children(element)) {
    std::optional<ResolvedAction> command = ResolveHandlerAction(load, child);
    if (!command) return nullptr;
    // A page script call that was only just made has no id yet, so it is registered here under a
    // generated name. The number is the interpreter's command count in hexadecimal: with 26
    // commands the name is "JavaScript1a".
    if (command->id == kNoCommand) {
      const std::string name = FormatText("JavaScript%x", interpreter->GetCommandCount());
      command->id = interpreter->RegisterCommand(name, *command->action);
    }
    script->AddCommand({command->id, command->parameters, /*sameFrame=*/command->isScriptCall}, *interpreter);
  }
  // The reach is known only once the last child is in, so the limits are tested here and not in
  // the loop.
  return CheckReach(load, element, script->GetReach()) ? script : nullptr;
}

ComPtr<IKLRAction> ReadDataTrack(LoadState& load, KLRXmlNode& element) {
  // The record is the element as written, whatever it holds.
  if (LoadCheck* check = load.GetCheck()) check->Forget(element);
  const ComPtr<IComponentMgr> host = Query<IComponentMgr>(load.GetServices());
  // The component is requested only if there is a host and it reports version 0. The action is
  // made either way.
  if (host && GetComponentVersion(host.Get(), kTrackingComponent) == 0) {
    host->RequestComponent(kTrackingComponent, nullptr);
  }

  std::string record;
  if (!XmlWriter::WriteTree(element, {.attributesAsElements = true}, record)) {
    load.ReportError(element, "empty datatrack record");
    return nullptr;
  }
  return MakeObject<KLRCallByNameAction>(record);
}

ComPtr<IKLRAction> ReadStoredDescription(LoadState& load, KLRXmlNode& element) {
  // Only the presence of a child is tested here; what it holds is not looked at. The action gets
  // the kept element, not a parsed result.
  if (!element.GetFirstChild()) {
    load.ReportError(element, "empty LoadKLX String");
    return nullptr;
  }
  return MakeObject<KLRLoadKLXAction>(load.KeepElement(element));
}

ComPtr<IKLRAction> ReadEventCollection(LoadState& /*load*/, KLRXmlNode& element) {
  const ComPtr<KLREventAction> collection = MakeObject<KLREventAction>();
  collection->SetTextValue("colc"_cc, element.GetAttribute("EventList"));
  collection->SetTextValue("eout"_cc, element.GetAttribute("Message"));
  collection->SetValue("dely"_cc, element.GetFloatAttribute("Delay").value_or(0));
  return collection;
}

// The empty keyword serves an element without "Type", which is therefore read as a script.
constexpr Keyword<ActionReader> kActionTypes[] = {
    {"", ReadScriptCommands},
    {kScript, ReadScriptCommands},
    {"DataTrack", ReadDataTrack},
    {"LoadKLXStr", ReadStoredDescription},
    {"KLREventCollection", ReadEventCollection},
};

}  // namespace

// Tests for the interpreter before any reader runs, because `ReadScriptCommands` uses it without a
// test. Without one the answer is false and no error is reported.
bool ReadAction(LoadState& load, KLRXmlNode& element) {
  const ComPtr<KLRInterpreter> interpreter = KLRInterpreter::Of(&load.GetScene());
  if (!interpreter) return false;
  const std::optional<ActionReader> read = FindKeyword(kActionTypes, element.GetAttribute("Type"));
  if (!read) {
    load.ReportError(element, "action has to have a name");
    return false;
  }

  // "Name" wins over "Type", and with neither the command is called "Script": an element with only
  // Type="DataTrack" is registered as "DataTrack". Registration follows the reading, so a script
  // whose child uses the script's own name cannot find itself there, only a command registered
  // earlier.
  const std::string name(GetEitherAttribute(element, "Name", "Type"));
  const ComPtr<IKLRAction> action = (*read)(load, element);
  if (action) interpreter->RegisterCommand(name.empty() ? kScript : name, *action);
  return static_cast<bool>(action);
}

// Both limits are inclusive: a reach of exactly `kMaxDepth` or `kMaxNestedCommands` passes, and
// one more is refused.
bool CheckReach(LoadState& load, const KLRXmlNode& element, const CommandReach& reach) {
  if (reach.depth > KLRInterpreter::kMaxDepth) {
    load.ReportError(element, "actions nested deeper than " + std::to_string(KLRInterpreter::kMaxDepth));
    return false;
  }
  if (reach.commands > KLRInterpreter::kMaxNestedCommands) {
    load.ReportError(element,
                     "more than " + std::to_string(KLRInterpreter::kMaxNestedCommands) + " actions for one handler");
    return false;
  }
  return true;
}

// The tag is handed on as the fixed action, so the element is read as a command and needs no
// event.
std::optional<ResolvedAction> ResolveHandlerAction(LoadState& load, const KLRXmlNode& element) {
  const std::string_view tag = element.GetName();
  const ComPtr<KLRInterpreter> interpreter = KLRInterpreter::Of(&load.GetScene());
  const std::optional<KLRActionRecord> record = ReadActionAttributes(load, element, tag);
  if (!interpreter || !record) return std::nullopt;

  // A "Script" tag refers to a command by its "Name". For other tags the action counts as it
  // stands after reading, when a keyword has become the assign command and a page script tag has
  // become the text of its call.
  const CommandId id = interpreter->FindCommand(tag == kScript ? element.GetAttribute("Name") : record->action);
  ComPtr<IKLRAction> action = interpreter->GetCommand(id);
  // A registered command of that name comes first; a call is made only when there is none. The id
  // is then still the one that the lookup gave, and `ReadScriptCommands` registers the new call.
  if (!action && record->language) action = MakeObject<KLRScriptCall>(record->action, *record->language);
  if (!action) {
    load.ReportError(element, std::string(tag) + "- undefined action name");
    return std::nullopt;
  }
  return ResolvedAction{action, record->parameters, id, record->language.has_value()};
}

}  // namespace dioramix
