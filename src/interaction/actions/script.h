#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "component/property_list.h"
#include "interaction/interpreter.h"

namespace dioramix {

struct ScriptCommand {
  CommandId id = kNoCommand;
  ComPtr<KLRPropertyList> parameters;  ///< May be null.
  bool sameFrame = false;              ///< It runs in the frame of the list itself, without its parameters.
};

/// Runs commands of the interpreter in order. The first that fails ends the list with kBadArgument.
class KLRScript : public Implements<KLRScript, IKLRAction> {
 public:
  static constexpr Guid kId{"44E89621-98D0-11D4-85D1-0010A4B9A2C3"};
  /// The id by which the records are read; it gives the same object.
  static constexpr Guid kListId{"CA00B51B-11A5-4B07-B591-E107778B4D6C"};

  void* FindInterface(const Guid& iid) override { return Implements::FindInterface(iid == kListId ? kId : iid); }

  /// `interpreter` is the one that has the command, and runs the list.
  void AddCommand(ScriptCommand command, const KLRInterpreter& interpreter) {
    reach_ = reach_.Then(interpreter.GetReach(command.id));
    commands_.push_back(std::move(command));
  }
  /// That of the list as it is now: the commands added later to a list that others run are not in theirs.
  const CommandReach& GetReach() const { return reach_; }

  uint32_t GetRecordCount() const { return static_cast<uint32_t>(commands_.size()); }
  /// Null past the end.
  const ScriptCommand* GetRecord(uint32_t index) const {
    return index < commands_.size() ? &commands_[index] : nullptr;
  }

  ResultCode Execute(KLRScriptContext& context, KLRScene* scene) override;

 private:
  std::vector<ScriptCommand> commands_;
  CommandReach reach_;
};

}  // namespace dioramix
