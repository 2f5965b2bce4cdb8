/*
 * Reads what time elements have in common: whether they run, their clock settings, their place
 * among the animators, and their children. Small readers each apply one group of attributes from a
 * table, and ReadTimeAttributes combines them for a full element. The two functions that walk the
 * children apply the attributes first, so a child is read when its parent is already set up.
 */
#include "loader/readers/time_attributes.h"

#include "loader/dispatcher.h"
#include "loader/readers/attributes.h"
#include "loader/readers/property_readers.h"

namespace dioramix {
namespace {

using Row = AttributeRow<IKLRTimeBase>;

// The numbers are what the "pdir" property stores, so "Backward" sets it to 1. An unknown word
// sets nothing.
constexpr Keyword<int32_t> kPlayDirections[] = {{"Forward", 0}, {"Backward", 1}};

void SetPlayDirection(IKLRTimeBase& time, AttributeValue value) {
  if (const std::optional<int32_t> reverse =
          ReadKeyword(kPlayDirections, value.text, "the direction stays as it was")) {
    time.SetValue("pdir"_cc, *reverse);
  }
}

constexpr Row kStateAttributes[] = {
    Row::Flag<ComponentFlag::Visible>("Visible"),
    Row::Flag<TimeFlag::Paused>("Paused"),
};

constexpr Row kClockAttributes[] = {
    {"PlayDirection", SetPlayDirection},
    Row::Property<float, "time"_cc>("Time"),
    Row::Flag<TimeFlag::Clamp>("Clamp"),
};

constexpr Row kPassAttributes[] = {
    Row::Flag<TimeFlag::PostAnimator>("PostAnimator"),
    Row::Flag<TimeFlag::PreAnimator>("PreAnimator"),
};

}  // namespace

ComPtr<IKLRTimeBase> FindTimeElement(const LoadState& load, std::string_view name, IKLRComponent* context) {
  if (name.empty()) return nullptr;
  // The object found is held by a temporary that lasts until the returned pointer has been made.
  if (context) return AsTimeElement(ResolveObjectPath(&load.GetScene(), name, context).Get());
  return AsTimeElement(load.GetRepository().FindByName(name, IKLRTimeBase::kBaseTypeCode));
}

void ReadOnAttribute(IKLRTimeBase& time, const KLRXmlNode& element) {
  // A missing "On" counts as 1, so the element runs by default.
  time.SetRunning(element.GetIntAttribute("On").value_or(1) != 0);
}

void ReadStateAttributes(IKLRTimeBase& time, const KLRXmlNode& element) {
  // "Collapsed" has the opposite sense and hides "On": with "Collapsed" at 0 and "On" at 0, the
  // element runs.
  if (const std::optional<int32_t> collapsed = element.GetIntAttribute("Collapsed")) {
    time.SetRunning(*collapsed == 0);
  } else {
    ReadOnAttribute(time, element);
  }
  ReadAttributes(element, time, kStateAttributes);
}

void ReadPassAttributes(IKLRTimeBase& time, const KLRXmlNode& element) {
  ReadAttributes(element, time, kPassAttributes);
}

void ReadTimeAttributes(IKLRTimeBase& time, const KLRXmlNode& element) {
  // Other elements leave `time` untouched, but the callers below still go on to their children.
  if (element.GetName() != "KLRTimeElem") return;
  ReadStateAttributes(time, element);
  ReadAttributes(element, time, kClockAttributes);
  ReadPassAttributes(time, element);
}

bool ReadTimeAndChildren(LoadState& load, IKLRTimeBase& time, KLRXmlNode& element) {
  ReadTimeAttributes(time, element);
  for (KLRXmlNode& child : load.Children(element)) {
    // The first child that gives false ends the walk, and the siblings after it are not read.
    if (!DispatchElement(load, child)) return false;
  }
  return true;
}

bool ReadTimeAndTargets(LoadState& load, IKLRTimeBase& time, KLRXmlNode& element) {
  IKLRAnimator* targets = As<IKLRAnimator>(&time);
  // Without targets to join, a "Target" child goes to the dispatcher like any other. Returning
  // here also keeps the attributes from being applied twice.
  if (!targets) return ReadTimeAndChildren(load, time, element);

  ReadTimeAttributes(time, element);
  for (KLRXmlNode& child : load.Children(element)) {
    if (!ReadChildElement(load, *targets, child)) return false;
  }
  return true;
}

}  // namespace dioramix
