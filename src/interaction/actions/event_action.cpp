/*
 * Waits for a set of named events and then posts one. `awaited_` is the whole state: `SetAwaited`
 * fills it, each `Execute` removes at most one name, and an empty list makes `Execute` return at
 * once.
 */
#include "interaction/actions/event_action.h"

#include <algorithm>

#include "foundation/text_scan.h"
#include "interaction/event.h"
#include "interaction/script_context.h"

namespace dioramix {

PropertyRows KLREventAction::Properties() {
  return {
      Row::Text("colc"_cc, &Self::GetAwaited, &Self::SetAwaited),
      Row::Text("eout"_cc, &Self::output_),
      Row::Value<float>("dely"_cc, &Self::delay_),
  };
}

ResultCode KLREventAction::Execute(KLRScriptContext& context, KLRScene* scene) {
  if (awaited_.empty()) return kOk;
  const std::optional<String> event = context.GetVariableAs<String>("Event");
  if (!scene || !event) return kFailed;

  // Only the first match goes, so a name listed twice has to come twice.
  const auto found = std::find(awaited_.begin(), awaited_.end(), event->Str());
  if (found != awaited_.end()) awaited_.erase(found);
  return !awaited_.empty() || PostNamedEvent(*scene, output_, delay_) ? kOk : kOutOfMemory;
}

std::string KLREventAction::GetAwaited() const {
  std::string list;
  for (size_t i = 0; i < awaited_.size(); ++i) list.append(i == 0 ? "" : ", ").append(awaited_[i]);
  return list;
}

void KLREventAction::SetAwaited(std::string_view list) {
  if (list.empty()) return;
  awaited_.clear();
  while (!(list = SkipSpaces(list)).empty()) {
    const std::string_view name = list.substr(0, list.find(','));
    awaited_.emplace_back(name);
    // The comma goes with the name; the last name has none, hence the minimum. For "a, b" this
    // removes 2 characters, then 1.
    list.remove_prefix(std::min(name.size() + 1, list.size()));
  }
}

}  // namespace dioramix
