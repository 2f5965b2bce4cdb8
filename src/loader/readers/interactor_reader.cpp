// The "KLRInteractor" element, and free-standing events.

#include "loader/readers/attributes.h"
#include "loader/readers/interaction_readers.h"
#include "loader/readers/property_readers.h"

namespace dioramix {
namespace {

using InteractorFlags = Flags<InteractorFlag>;
using Row = AttributeRow<InteractorFlags>;

// For the inverted row "Collapsed", 1 gives true != true, which clears Active, and 0 sets it.
template <InteractorFlag kFlag, bool kInverted = false>
constexpr Row FlagRow(std::string_view name) {
  return {name, [](InteractorFlags& flags, AttributeValue value) { flags.Set(kFlag, value.Bool() != kInverted); }};
}

// A later row overrides an earlier one for the same flag.
constexpr Row kFlagAttributes[] = {
    FlagRow<InteractorFlag::IgnoreHandled>("IgnoreHandled"),
    FlagRow<InteractorFlag::IgnoreError>("IgnoreError"),
    {"AfterChildren", [](InteractorFlags& flags, AttributeValue) { flags.Clear(InteractorFlag::BeforeChildren); }},
    FlagRow<InteractorFlag::AfterChildren>("AfterChildren"),
    FlagRow<InteractorFlag::BeforeChildren>("BeforeChildren"),
    FlagRow<InteractorFlag::Active, /*kInverted=*/true>("Collapsed"),
    FlagRow<InteractorFlag::Active>("Active"),
    FlagRow<InteractorFlag::Process>("Visible"),
    FlagRow<InteractorFlag::Process>("Process"),
    FlagRow<InteractorFlag::Propagate>("Propagate"),
    FlagRow<InteractorFlag::NeverHandle>("NeverHandle"),
};

// Null both when the target cannot be resolved and when it is not an instance.
ComPtr<KLRInstance3d> ReadTargetInstance(LoadState& load, const KLRXmlNode& element) {
  const std::optional<LoadTarget> target = ResolveTarget(load, element);
  return target ? Query<KLRInstance3d>(target->object) : nullptr;
}

}  // namespace

bool ReadInteractor(LoadState& load, KLRXmlNode& element) {
  const std::string_view name = element.GetAttribute("Name");
  // An unnamed element makes a new machine, and so does a name that belongs to an interactor of
  // another kind.
  const ComPtr<KLRStateMachine> existing = name.empty() ? nullptr : Query<KLRStateMachine>(load.FindInteractor(name));

  // Without an object, no click index property is added for an action with an "ID".
  KLRLoadInstanceContext handlers(load, nullptr);
  KLRInteractorSettings settings;
  for (KLRXmlNode& child : load.Children(element)) {
    if (child.GetName() == "RemoveStates") {
      child.MarkRead();
      // The reset happens at once, but the new transitions are added after the loop.
      // "RemoveStates" therefore never removes this element's own handlers, wherever it stands.
      if (existing) existing->Reset();
    } else if (child.GetName() == "Target") {
      // The first target that resolves to an instance wins; later ones are not even resolved.
      if (!settings.target) settings.target = ReadTargetInstance(load, child);
    } else {
      handlers.ReadHandlerAction(child);
    }
  }
  // Rows apply in table order: with "Collapsed" and "Active" both 1, the machine ends up active.
  ReadAttributes(element, settings.flags, kFlagAttributes);
  settings.startState = element.GetAttribute(kStartStateParameter);

  // An existing machine takes just the transitions and the start state, used as written. Flags and
  // target go only to a new one, where click counting also forces the start state to "0".
  return existing ? handlers.AddHandlerTransitions(*existing, settings.startState)
                  : handlers.CreateEventHandler(settings, name);
}

ComPtr<KLREvent> ReadEvent(LoadState& load, const KLRXmlNode& element) {
  // "Type" is preferred, and "Name" serves when it is missing.
  const std::string_view name = GetEitherAttribute(element, "Type", "Name");
  if (name.empty()) {
    load.ReportError(element, "type of event not specified");
    return nullptr;
  }
  ComPtr<KLREvent> event = MakeObject<KLREvent>();
  event->SetName(name);
  ReadPropertyChildren(load, element, *event);
  return event;
}

}  // namespace dioramix
