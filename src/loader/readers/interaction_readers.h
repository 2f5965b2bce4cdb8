#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "interaction/actions/script.h"
#include "interaction/event.h"
#include "interaction/state_machine.h"
#include "loader/load_state.h"

namespace dioramix {

struct KLRActionRecord;

/// Reads a "KLRAction" element and registers the action with the scene's interpreter: under its "Name", else its
/// "Type", else "Script" for a list of commands. The element may be gone afterwards.
bool ReadAction(LoadState& load, KLRXmlNode& element);

/// Reads a "KLRInteractor" element into a new state machine, or into the one that has its name.
bool ReadInteractor(LoadState& load, KLRXmlNode& element);

/// Adds the shape of a "KLRCursor" element to the host's cursors.
bool ReadCursor(LoadState& load, KLRXmlNode& element);

/// An event named by "Type", or else "Name", with the properties of the "KLRProperty" children. Null, after an error
/// line, without a name.
ComPtr<KLREvent> ReadEvent(LoadState& load, const KLRXmlNode& element);

struct ResolvedAction {
  ComPtr<IKLRAction> action;
  ComPtr<KLRPropertyList> parameters;
  CommandId id = kNoCommand;  ///< None for a call to the page's script that the interpreter does not have yet.
  bool isScriptCall = false;
};

/// Reads a command: an element whose tag names the action, or a "Script" that names it by "Name". Nothing on failure,
/// and after an error line if there is no such action.
std::optional<ResolvedAction> ResolveHandlerAction(LoadState& load, const KLRXmlNode& element);

/// True if a command of `reach` can run to its end; else false, after an error line at `element`.
bool CheckReach(LoadState& load, const KLRXmlNode& element, const CommandReach& reach);

/// Collects the handlers of one instance's or interactor's element, and makes a state machine of them.
class KLRLoadInstanceContext {
 public:
  /// `object` is the instance whose element is being read; null for an interactor's.
  KLRLoadInstanceContext(LoadState& load, IKLRComponent* object);

  /// Reads one handler, such as an "OnClick" element. A failure leaves the others. Handlers for the same event and
  /// state run in the order read, and must agree on their "EndState".
  bool ReadHandlerAction(KLRXmlNode& element);

  /// Inserts the state machine at the load's place in the interactor tree. An empty name stands for "Event Handler".
  /// True, making nothing, if no handler was read.
  bool CreateEventHandler(const KLRInteractorSettings& settings, std::string_view name);

  /// Gives the handlers to a machine. With any, it is put in `startState` unless that is empty.
  bool AddHandlerTransitions(KLRStateMachine& machine, std::string_view startState);

 private:
  /// What happens on one event in one state.
  struct Handler {
    TransitionKey key;
    ScriptCommand command;
    ComPtr<KLRScript> list;  ///< What `command` runs, once there is more than one action.
  };

  /// False, after an error line at `element`, if the record cannot be added.
  bool AddHandlerRecord(const KLRXmlNode& element, const KLRActionRecord& record);
  void TurnIntoList(KLRInterpreter& interpreter, size_t index);

  LoadState& load_;
  ComPtr<IKLRComponent> object_;
  std::vector<Handler> handlers_;
  std::map<TransitionKey, size_t> handlerIndex_;
  bool countsClicks_ = false;  ///< Some state is a number, so each click leads to the next number.
};

}  // namespace dioramix
