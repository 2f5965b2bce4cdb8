/*
 * Sets up an align-rotation animator from its element: the path source first, then the optional
 * step and axis, and last the time attributes and targets.
 */
#include "loader/readers/align_rotation_reader.h"

#include "component/value_text.h"
#include "loader/readers/time_attributes.h"

namespace dioramix {
namespace {

/// Answers what is wrong; empty on success.
std::string_view ConnectPathSource(LoadState& load, KLRAlignRotationAnimator& animator, String path) {
  // Blanks around the path would spoil the lookup: " Track1 " is looked up as "Track1".
  constexpr std::string_view kBlanks = " \t\n\r";
  path.TrimRight(kBlanks);
  path.TrimLeft(kBlanks);
  const ComPtr<IKLRComponent> source = load.FindObject<IKLRComponent>(path);
  if (!source) return "TimelineSrc animator not found";
  if (!As<IKLRAnimator>(source.Get())) return "TimelineSrc is not a base animator";
  if (!animator.SetPathSource(source.Get())) return "TimelineSrc is not a valid animator";
  return {};
}

}  // namespace

// Without a usable path source the element fails before anything else is read. A faulty "Front" is
// only reported, and the animator keeps the axis it had, as it keeps its step without "Advance".
bool ReadAlignRotationElement(LoadState& load, KLRAlignRotationAnimator& animator, KLRXmlNode& element) {
  const std::string_view error = ConnectPathSource(load, animator, element.GetAttribute("TimelineSrc"));
  if (!error.empty()) {
    load.ReportError(element, error);
    return false;
  }
  if (const std::optional<float> step = element.GetFloatAttribute("Advance")) animator.SetStep(*step);
  if (const std::string_view text = element.GetAttribute("Front"); !text.empty()) {
    if (Point3 front; ConvertTextToValue(text, front)) {
      animator.SetAxis(front);
    } else {
      load.ReportError(element, "Front vector value Error.");
    }
  }
  return ReadTimeAndTargets(load, animator, element);
}

}  // namespace dioramix
