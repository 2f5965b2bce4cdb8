#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interaction/script_context.h"
#include "scene/interaction_interfaces.h"

namespace dioramix {

/// The place of an action in its interpreter's table.
using CommandId = int32_t;
inline constexpr CommandId kNoCommand = -1;

/// The built-in command that keyword actions such as "Start" come down to.
inline constexpr std::string_view kAssignPropertyCommand = "KLRAssignProperty";

/// How far a command reaches when it runs to its end: how deep the commands that it sets off run inside one another,
/// and how many run in all, the command itself counted in both. Known before it runs, since a list of commands holds
/// only commands that were there before it. No count overflows: the lists that are kept reach no further than the
/// interpreter lets them, and one that is refused holds at most a document's elements of those.
struct CommandReach {
  int32_t depth = 1;
  int64_t commands = 1;

  /// That of a list of commands that, after what this reach covers, runs a command of reach `next`.
  CommandReach Then(const CommandReach& next) const {
    return {std::max(depth, next.depth + 1), commands + next.commands};
  }
};

/// A scene's table of named commands, and the call frames that they run in.
class KLRInterpreter : public Implements<KLRInterpreter, IKLRInterpreter> {
 public:
  static constexpr Guid kId{"29228F10-6230-48CB-AA8F-B4492372DB85"};

  /// Commands that run commands: how deep they may nest, and how many one outermost command may set off. Beyond
  /// either, a command fails with kBadArgument. A scene's reader refuses the lists that would go beyond them, so that
  /// a scene hears of it when it is loaded, not from an action that stops without a word; what the reader cannot see,
  /// such as a list that grows after others took it up, is still stopped here.
  static constexpr int32_t kMaxDepth = 256;
  static constexpr int32_t kMaxNestedCommands = 100'000;
  /// Loads cost far more than other commands, and each can bring handlers that start more of them.
  static constexpr int32_t kMaxLoadsPerFrame = 1024;

  KLRInterpreter();
  ~KLRInterpreter() override;

  /// The scene's interpreter; null for null, and until the scene is started.
  static ComPtr<KLRInterpreter> Of(const KLRScene* scene);

  void SetScene(KLRScene* scene) override;
  KLRScriptContext& GetScriptContext() { return context_; }

  // ---- The table. Ids count from 0 and are never taken back.

  ResultCode RegisterBuiltins() override;
  /// They have the lowest ids.
  int32_t GetBuiltinCount() const { return builtinCount_; }

  /// `name` may be empty. One that is taken passes to the new command, and the old one keeps its id.
  CommandId RegisterCommand(std::string_view name, IKLRAction& action);
  int32_t GetCommandCount() const { return static_cast<int32_t>(commands_.size()); }

  /// kNoCommand if there is none.
  CommandId FindCommand(std::string_view name) const;
  std::optional<std::string_view> FindCommandName(CommandId id) const;
  bool IsValidCommand(CommandId id) const { return id >= 0 && id < GetCommandCount(); }
  /// Null unless the id is valid.
  IKLRAction* GetCommand(CommandId id) const { return IsValidCommand(id) ? commands_[id].Get() : nullptr; }
  /// Depth and count 0 for an id that is not valid: it runs nothing.
  CommandReach GetReach(CommandId id) const;

  // ---- Running. The caller holds the interpreter, since an action may have the scene let go of it.

  /// In the innermost frame. kOk for kNoCommand, and kBadArgument for any other id that is not valid.
  ResultCode Execute(CommandId id);
  bool RunAction(IKLRAction& action, KLRPropertyList* parameters) override;

  /// False once actions have started kMaxLoadsPerFrame loads since `BeginFrame`.
  bool TakeLoad() { return loads_++ < kMaxLoadsPerFrame; }
  void BeginFrame() override { loads_ = 0; }

 private:
  ResultCode Run(IKLRAction& action);

  ComPtr<KLRScene> scene_;
  std::vector<ComPtr<IKLRAction>> commands_;
  std::map<std::string, CommandId, std::less<>> ids_;
  KLRScriptContext context_{*this};
  int32_t builtinCount_ = 0;
  int32_t depth_ = 0;
  int32_t commandsLeft_ = 0;
  int64_t loads_ = 0;
};

}  // namespace dioramix
