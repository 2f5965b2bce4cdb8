/*
 * Sets up a space trigger from its element: first the scene, the shape and the volume, then "On",
 * then the children in document order. An unknown shape or volume ends the reading with an error
 * line and false. What was set before a failure stays on the trigger, since nothing is rolled
 * back.
 */
#include "loader/readers/volume_trigger_reader.h"

#include "loader/readers/attributes.h"
#include "loader/readers/interaction_readers.h"
#include "loader/readers/property_readers.h"
#include "loader/readers/time_attributes.h"

namespace dioramix {
namespace {

constexpr Keyword<TriggerShape> kShapes[] = {
    {"", TriggerShape::Sphere},
    {"Sphere", TriggerShape::Sphere},
    {"Cone", TriggerShape::Cone},
    {"OpenCone", TriggerShape::OpenCone},
};

constexpr Keyword<TriggerEvent> kEvents[] = {
    {"EnterEvent", TriggerEvent::Enter},
    {"ExitEvent", TriggerEvent::Exit},
    {"KLREvent", TriggerEvent::Both},
};

bool ReadTriggerChild(LoadState& load, KLRSpaceTrigger& trigger, const KLRXmlNode& child) {
  if (child.GetName() == "Target") {
    const std::optional<LoadTarget> target = ResolveTarget(load, child);
    // A target that cannot be resolved is skipped and the reading goes on; only a refusal by
    // AddTarget makes the whole element fail.
    return !target || trigger.AddTarget(target->object.Get(), kNoProperty);
  }
  if (const std::optional<TriggerEvent> which = FindKeyword(kEvents, child.GetName())) {
    // When no event comes back, SetEvent is not called and the child still counts as read, as does
    // a child of any other name.
    if (const ComPtr<KLREvent> event = ReadEvent(load, child)) trigger.SetEvent(event.Get(), *which);
  }
  return true;
}

}  // namespace

bool ReadVolumeTriggerElement(LoadState& load, KLRSpaceTrigger& trigger, KLRXmlNode& element) {
  trigger.SetScene(&load.GetScene());
  const std::optional<TriggerShape> shape = FindKeyword(kShapes, element.GetAttribute("Volume"));
  if (!shape) {
    load.ReportError(element, "unsupported trigger geometry");
    return false;
  }
  trigger.SetShape(*shape);

  const ComPtr<KLRInstance3d> volume = load.FindObject<KLRInstance3d>(element.GetAttribute("Transform"));
  if (!volume) {
    load.ReportError(element, "unknown reference transformation");
    return false;
  }
  trigger.SetVolume(volume.Get());

  ReadOnAttribute(trigger, element);
  for (const KLRXmlNode& child : load.Children(element)) {
    // The children after the failing one are not looked at.
    if (!ReadTriggerChild(load, trigger, child)) return false;
  }
  return true;
}

}  // namespace dioramix
