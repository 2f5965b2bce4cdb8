/*
 * Answers events by looking up a command under the event's name and the current state, running it
 * in the interpreter and moving to the state named by EndState. Transitions sit in a vector, with
 * a map from event and state to their index. With StateLink set, Accepts has to come before
 * Handle, since it loads the state from the target and Handle writes it back. The interpreter is
 * taken from the scene, and without one no transition can be added or run.
 */
#include "interaction/state_machine.h"

#include "component/host_services.h"
#include "interaction/event.h"
#include "scene/scene.h"

namespace dioramix {
namespace {

constexpr ResultCode kNoSceneService = 1;

}  // namespace

KLRStateMachine::KLRStateMachine(KLRScene* scene) : scene_(scene), interpreter_(KLRInterpreter::Of(scene)) {}
KLRStateMachine::~KLRStateMachine() = default;

Property KLRStateMachine::FlagProperty(FourCC id, InteractorFlag flag, bool inverted) {
  // With `inverted` both directions are flipped: writing 1 to 'clps' clears Active, and reading it
  // then gives 1.
  return Row::Value<int32_t>(
      id, [=](Self& self) { return self.TestFlag(flag) != inverted; },
      [=](Self& self, int32_t value) { self.SetFlag(flag, (value != 0) != inverted); });
}

PropertyRows KLRStateMachine::Properties() {
  return {
      FlagProperty("clps"_cc, InteractorFlag::Active, /*inverted=*/true),
      FlagProperty("visb"_cc, InteractorFlag::Process),
      FlagProperty("actv"_cc, InteractorFlag::Active),
      FlagProperty("proc"_cc, InteractorFlag::Process),
      FlagProperty("chld"_cc, InteractorFlag::Propagate),
      Row::Text(
          "stat"_cc, [](Self& self) { return self.stateSet_ ? std::string_view(self.state_) : std::string_view(); },
          [](Self& self, std::string_view state) {
            self.state_ = state;
            // Empty text unsets the state, so the next state named in AddTransition becomes the
            // start state.
            self.stateSet_ = !state.empty();
          }),
  };
}

void KLRStateMachine::ReleaseLinks() {
  target_.Reset();
  SetScene(nullptr);
  Base::ReleaseLinks();
}

// ---- Definition

void KLRStateMachine::SetScene(KLRScene* scene) {
  interpreter_ = KLRInterpreter::Of(scene);
  scene_ = scene;
}

ResultCode KLRStateMachine::SetServices(IHostServices* services) {
  if (!services) return kNotFound;
  const ComPtr<KLRScene> scene = GetSceneService<KLRScene>(services);
  if (!scene) return kNoSceneService;
  SetScene(scene.Get());
  return kOk;
}

void KLRStateMachine::SetSettings(const KLRInteractorSettings& settings) {
  target_ = settings.target;
  targetPart_ = settings.targetPart;
  interactorFlags_ = settings.flags;
}

void KLRStateMachine::SetStartState(std::string_view state) {
  state_ = state;
  stateSet_ = true;
}

ResultCode KLRStateMachine::AddTransition(std::string_view state, std::string_view event, CommandId action,
                                          KLRPropertyList* parameters) {
  if (event.empty() || !interpreter_) return kBadArgument;

  const TransitionKey key(event, state);
  KLRTransition transition{key.first + key.second, interpreter_->IsValidCommand(action) ? action : kNoCommand,
                           parameters};
  if (!state.empty()) {
    if (!stateSet_) SetStartState(state);
    if (!parameters) transition.parameters = MakeObject<KLRPropertyList>();
    // The entry goes into the caller's own list, and one that is already there is kept. A list
    // shared by transitions of two states therefore keeps the state of the first.
    if (!transition.parameters->Find(kStartStateParameter)) transition.parameters->AddText(kStartStateParameter, state);
  }

  // For a known key emplace keeps the old index, so the new transition takes the old one's slot:
  // replacing the second of three leaves it at index 1 and the count at 3.
  const auto [entry, isNew] = transitionIndex_.emplace(key, transitions_.size());
  if (isNew) transitions_.emplace_back();
  transitions_[entry->second] = std::move(transition);
  return kOk;
}

ResultCode KLRStateMachine::AddTransitionByName(std::string_view state, std::string_view event, std::string_view action,
                                                KLRPropertyList* parameters) {
  return AddTransition(state, event, interpreter_ ? interpreter_->FindCommand(action) : kNoCommand, parameters);
}

// The scene, the interpreter, the flags and the target part stay as they are.
void KLRStateMachine::Reset() {
  transitionIndex_.clear();
  transitions_.clear();
  state_.clear();
  stateSet_ = false;
  target_.Reset();
}

std::optional<KLRTransition> KLRStateMachine::GetTransition(int32_t index) const {
  return index >= 0 && index < GetTransitionCount() ? std::optional(transitions_[index]) : std::nullopt;
}

// ---- Events

bool KLRStateMachine::Accepts(KLREvent* event) {
  if (!event || event->GetName().IsEmpty()) return false;
  if (event->GetError() != 0 && !TestFlag(InteractorFlag::IgnoreError)) return false;
  if (event->IsHandled() && !TestFlag(InteractorFlag::IgnoreHandled)) return false;
  if (!target_) return true;
  if (event->TestFlag(EventFlag::Input) && !IsAimedHere(*event)) return false;

  if (TestFlag(InteractorFlag::StateLink)) {
    // A click index of 2 becomes the state "2"; without a value the state is left alone.
    if (const auto index = target_->GetValue<int32_t>(kClickIndexProperty)) state_ = std::to_string(*index);
  }
  return true;
}

bool KLRStateMachine::IsAimedHere(const KLREvent& event) const {
  return target_ == event.GetTarget() && (targetPart_ == KLRInteractorSettings::kAnyPart ||
                                          event.GetPart() == KLREvent::kNoPart || event.GetPart() == targetPart_);
}

bool KLRStateMachine::Handle(KLREvent& event) {
  const KLRTransition* transition = FindTransition(event.GetName());
  // Having no transition is no failure: the event is not marked handled, and the state stays.
  if (!transition) return true;

  // The action may drop the last outside reference to this machine, which is still used
  // afterwards.
  const ComPtr<KLRStateMachine> self = this;
  const bool succeeded = RunTransition(*transition, event);
  if (TestFlag(InteractorFlag::StateLink)) SetPropertyAs(target_.Get(), kClickIndexProperty, String(state_));
  return succeeded;
}

const KLRTransition* KLRStateMachine::FindTransition(const String& event) const {
  // The entry for the exact state goes before the one for any state. The returned pointer is good
  // only until the transitions change.
  auto found = transitionIndex_.find({event.Str(), state_});
  if (found == transitionIndex_.end()) found = transitionIndex_.find({event.Str(), ""});
  return found == transitionIndex_.end() ? nullptr : &transitions_[found->second];
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): the action may remove the stored transition.
bool KLRStateMachine::RunTransition(KLRTransition transition, KLREvent& event) {
  const ComPtr<KLRInterpreter> interpreter = interpreter_;
  if (!interpreter || !interpreter->IsValidCommand(transition.action)) return false;

  KLRScriptContext& context = interpreter->GetScriptContext();
  const ScopedFrame frame(context, transition.parameters.Get(), scene_.Get());
  if (!frame) return false;

  const ResultCode result = interpreter->Execute(transition.action);
  // A declined action counts as success, but the event is not marked handled and EndState is not
  // read.
  if (result != kOk) return result == kActionDeclined;

  if (!TestFlag(InteractorFlag::NeverHandle)) event.SetHandled(true);
  const std::optional<ScriptBinding> endState = context.LookupVariable(kEndStateParameter);
  if (!endState) return true;
  const std::optional<String> next = endState->Read<String>();
  // An EndState that cannot be read as text empties the state, after which only transitions for
  // any state match.
  state_ = next.value_or("").Str();
  return next.has_value();
}

}  // namespace dioramix
