/*
 * Translates the host's messages into calls on the loading sequence and the display, or into
 * stored settings. Text goes to the loading sequence as a URL, and integers and rectangles are set
 * and read by id. An integer id that is no parameter is tried as a question about the parameter
 * list, through which a host can find out what exists and of what type it is.
 */
#include "host/parameters.h"

#include <algorithm>
#include <array>

#include "component/base_component.h"

namespace dioramix {
namespace {

using namespace dioramix_parameter;
using namespace provider_query;

/// The questions about the list are on it themselves.
constexpr std::array<FourCC, KLRBaseComponent::kProviderPropertyCount> kListed = {
    kIdAtIndex, kSize, kType, kHas, kFloating, kPlacement, kDisplayOffsets, kPresentation, kForceFloating};

std::optional<int32_t> AnswerAboutList(FourCC query, uint32_t question) {
  // The index is unsigned, so a negative one from the host becomes huge and fails the check. An
  // index past the end falls through to no answer.
  if (query == kIdAtIndex && question < kListed.size()) return kListed[question];

  const bool listed = std::find(kListed.begin(), kListed.end(), question) != kListed.end();
  const PropertyTypeCode type = question == kDisplayOffsets ? property_type::kIntRect : property_type::kInt;
  // An unknown id is answered with 0 here, whereas asking for its type or size gets no answer at
  // all.
  if (query == kHas) return listed;
  if (query == kType && listed) return type;
  if (query == kSize && listed) return SizeOfType(type);
  return std::nullopt;
}

}  // namespace

bool Parameters::HandleMessage(MessageKind kind, FourCC id, Word data) {
  // Checked once for all kinds, since each case below reads or writes through the pointer.
  if (!data.Pointer<void>()) return false;

  switch (kind) {
    case MessageKind::SetText:
      // An empty text is refused here, although AddUrl would accept it as nothing to do.
      return id == kLoadUrl && !data.Pointer<String>()->IsEmpty() && loading_.AddUrl(*data.Pointer<String>());
    case MessageKind::SetInteger: return SetInteger(id, *data.Pointer<int32_t>());
    case MessageKind::GetInteger: {
      // The integer serves both ways: it brings the question, such as an index or an id, and takes
      // the answer. Without an answer it keeps its value.
      const std::optional<int32_t> answer = GetInteger(id, *data.Pointer<int32_t>());
      if (answer) *data.Pointer<int32_t>() = *answer;
      return answer.has_value();
    }
    case MessageKind::GetRect:
      if (id == kDisplayOffsets) *data.Pointer<Rect>() = settings_.offsets;
      return id == kDisplayOffsets;
    case MessageKind::SetRect:
      // Only stored; an open display gets the new offsets when it is opened anew.
      if (id == kDisplayOffsets) settings_.offsets = *data.Pointer<Rect>();
      return id == kDisplayOffsets;
    default: return false;
  }
}

bool Parameters::SetInteger(FourCC id, int32_t value) {
  switch (id) {
    case kFloating: SwitchDisplay(value); return true;
    case kPlacement: settings_.placement = static_cast<Placement>(value); return true;
    case kPresentation: settings_.presentation = static_cast<Presentation>(value); return true;
    // Goes straight to the window, unlike placement and presentation, which wait in settings_ for
    // the next opening.
    case kForceFloating: display_.GetWindow().SetForceSkyFrame(static_cast<uint8_t>(value)); return true;
    default: return false;
  }
}

std::optional<int32_t> Parameters::GetInteger(FourCC id, int32_t question) {
  switch (id) {
    case kFloating: return display_.IsOpen();
    case kPlacement: return static_cast<int32_t>(settings_.placement);
    case kPresentation: return static_cast<int32_t>(settings_.presentation);
    case kForceFloating: return display_.GetWindow().GetForceSkyFrame();
    default: return AnswerAboutList(id, static_cast<uint32_t>(question));
  }
}

/// Any value but 0 and 1 opens the display anew, with the settings as they are now.
void Parameters::SwitchDisplay(int32_t wanted) {
  if (wanted == 0) return display_.Close();
  // A 1 leaves an open display alone, so it does not apply changed settings; a 2, for example,
  // does.
  if (wanted != 1 || !display_.IsOpen()) display_.Open(settings_);
}

}  // namespace dioramix
