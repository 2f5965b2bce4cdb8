#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "component/host_interfaces.h"
#include "component/property_list.h"
#include "interaction/interpreter.h"
#include "scene/interaction_interfaces.h"

namespace dioramix {

/// The parameter that names a transition's state, and the one that names the state to go to after its action.
inline constexpr std::string_view kStartStateParameter = "StartState";
inline constexpr std::string_view kEndStateParameter = "EndState";

/// The property of a target that InteractorFlag::StateLink keeps the state in.
inline constexpr FourCC kClickIndexProperty = "clix"_cc;

/// An event's name and a state's; the state is empty for "in any state".
using TransitionKey = std::pair<std::string, std::string>;

struct KLRTransition {
  String key;  ///< The two names, joined.
  CommandId action = kNoCommand;
  ComPtr<KLRPropertyList> parameters;  ///< May be null.
};

/// The interactor: it answers an event with the command of the transition for that event in its current state, or else
/// of the one for any state.
///
/// Properties: 'actv' and its opposite 'clps', 'proc' or 'visb', and 'chld' are the flags Active, Process and
/// Propagate; 'stat' is the state.
class KLRStateMachine
    : public Component<KLRStateMachine, KLRComponentImpl, IKLRInteractor, IKLRStateMachineDef, IKLRServiceClient> {
 public:
  static constexpr Guid kId{"C3D3991A-C633-4BD8-9A19-DF004F9112C9"};
  static constexpr FourCC kTypeCode = "defi"_cc;
  static constexpr FourCC kBaseTypeCode = "intr"_cc;
  static PropertyRows Properties();

  explicit KLRStateMachine(KLRScene* scene = nullptr);
  ~KLRStateMachine() override;

  void ReleaseLinks() override;

  // ---- Definition

  void SetScene(KLRScene* scene) override;
  /// Takes the scene from the host's services: kNotFound for null, and 1 if they have none.
  ResultCode SetServices(IHostServices* services) override;
  void SetSettings(const KLRInteractorSettings& settings) override;
  void SetStartState(std::string_view state);

  /// Replaces the transition for that state and event. The first state to be named becomes the start state unless there
  /// is one, and `parameters`, which may be null, gain kStartStateParameter. A command that the interpreter lacks
  /// fails when it is run. kBadArgument without an event or an interpreter.
  ResultCode AddTransition(std::string_view state, std::string_view event, CommandId action,
                           KLRPropertyList* parameters);
  ResultCode AddTransitionByName(std::string_view state, std::string_view event, std::string_view action,
                                 KLRPropertyList* parameters) override;

  /// Forgets the transitions, the state and the target.
  void Reset();

  IKLRComponent* GetTarget() const { return target_.Get(); }
  int32_t GetTransitionCount() const { return static_cast<int32_t>(transitions_.size()); }
  /// In the order in which they were first added.
  std::optional<KLRTransition> GetTransition(int32_t index) const;

  // ---- Events

  bool Accepts(KLREvent* event) override;
  bool Handle(KLREvent& event) override;
  bool TestFlags(Flags<InteractorFlag> flags) const override { return interactorFlags_.Has(flags); }
  /// In place of the component's flags.
  bool TestFlag(Flags<InteractorFlag> flags) const { return TestFlags(flags); }
  void SetFlag(Flags<InteractorFlag> flags, bool on) { interactorFlags_.Set(flags, on); }

 private:
  static Property FlagProperty(FourCC id, InteractorFlag flag, bool inverted = false);

  bool IsAimedHere(const KLREvent& event) const;
  const KLRTransition* FindTransition(const String& event) const;
  /// By value, since the action may replace or remove it.
  bool RunTransition(KLRTransition transition, KLREvent& event);

  ComPtr<KLRScene> scene_;
  ComPtr<KLRInterpreter> interpreter_;
  std::vector<KLRTransition> transitions_;
  std::map<TransitionKey, size_t> transitionIndex_;
  std::string state_;
  bool stateSet_ = false;  ///< Until then 'stat' reads as empty.
  ComPtr<IKLRComponent> target_;
  int32_t targetPart_ = KLRInteractorSettings::kAnyPart;
  Flags<InteractorFlag> interactorFlags_ = KLRInteractorSettings().flags;
};

}  // namespace dioramix
