// The properties and the command of a KLRInstance2d.

#include <utility>

#include "component/property_commands.h"
#include "scene/objects/instance2d.h"

namespace dioramix {
namespace {

constexpr FourCC kRunCommand = "cmd_"_cc;
constexpr FourCC kRenderText = "rcot"_cc;

// The command is described as taking one argument, which is nothing, passed by value.
constexpr uint32_t kArgumentType = "void"_cc;
constexpr uint32_t kArgumentMode = 2;

/// Even an empty text must come with its terminating zero.
Property RefusingNoBytes(Property row) {
  // The lambda takes over the row's old setter and calls it only when there are bytes to pass on.
  // An empty text therefore arrives as one byte, the zero, while a value of no bytes is refused
  // and changes nothing.
  row.set = [set = std::move(row.set)](IKLRComponent& self, ConstBytes value) {
    return !value.empty() && set(self, value);
  };
  return row;
}

template <class T>
bool Answer(Word data, T value) {
  // T follows from the value passed in, so callers choose the width that is written: uint32_t{1}
  // writes four bytes. A null pointer makes the command fail.
  T* out = data.Pointer<T>();
  if (out) *out = value;
  return out != nullptr;
}

}  // namespace

PropertyRows KLRInstance2d::Properties() {
  // The pointer to member picks the source or the destination pin, so one lambda serves both rows.
  // They write to placement_ directly, since the public setters reach only a pin's position.
  const auto cornerRow = [](FourCC id, LabelPin LabelPlacement::*pin) {
    return Row::Value<int32_t>(
        id, [pin](Self& self) { return (self.placement_.*pin).corner; },
        [pin](Self& self, int32_t corner) { (self.placement_.*pin).corner = static_cast<PinCorner>(corner); });
  };
  const auto relativeRow = [](FourCC id, LabelPin LabelPlacement::*pin) {
    return Row::Value<bool>(
        id, [pin](Self& self) { return (self.placement_.*pin).relative; },
        [pin](Self& self, bool on) { (self.placement_.*pin).relative = on; });
  };
  // The row hands over a plain number, which is cast here. Going through SetAlign makes a new
  // alignment drop the rendered pictures.
  const auto setAlign = [](Self& self, int32_t alignment) { self.SetAlign(static_cast<TextAlignment>(alignment)); };

  // Rows with a public setter go through it, so writing a property has the same effects as the
  // call: a new text is cut to length and drops the old pictures.
  return {
      RefusingNoBytes(Row::Text("text"_cc, &Self::GetText, &Self::SetText)),
      RefusingNoBytes(Row::Text("font"_cc, &Self::GetFont, &Self::SetFont)),
      Row::Value<float>("tsze"_cc, &Self::GetTextSize, &Self::SetTextSize),
      Row::Value<Point3>("tclr"_cc, &Self::GetTextColor, &Self::SetTextColor),
      Row::Value<bool>("shad"_cc, &Self::HasShadow, &Self::SetShadow),
      Row::Value<float>("shra"_cc, &Self::GetShadowRadius, &Self::SetShadowRadius),
      Row::Value<Point3>("cntr"_cc, &Self::GetCentre, &Self::SetCentre),
      Row::Value<float>("rdus"_cc, &Self::GetRadius, &Self::SetRadius),
      Row::Value<Point3>("tpnt"_cc, &Self::GetTrackPoint, &Self::SetTrackPoint),
      Row::Value<Point2>("ancr"_cc, &Self::GetAnchor, &Self::SetAnchor),
      Row::Value<Point2>("spin"_cc, &Self::GetSourcePin, &Self::SetSourcePin),
      Row::Value<Point2>("dpin"_cc, &Self::GetDestinationPin, &Self::SetDestinationPin),
      Row::Value<bool>("undr"_cc, &Self::IsUnderline, &Self::SetUnderline),
      Row::Value<bool>("ital"_cc, &Self::IsItalic, &Self::SetItalic),
      Row::Value<bool>("bold"_cc, &Self::IsBold, &Self::SetBold),
      Row::Value<bool>("strk"_cc, &Self::IsStrikeout, &Self::SetStrikeout),
      Row::Value<int32_t>("alig"_cc, &Self::GetAlign, setAlign),
      cornerRow("spfl"_cc, &LabelPlacement::sourcePin),
      cornerRow("dpfl"_cc, &LabelPlacement::destinationPin),
      relativeRow("spre"_cc, &LabelPlacement::sourcePin),
      relativeRow("dpre"_cc, &LabelPlacement::destinationPin),
      Row::Value<bool>("alws"_cc, &Self::IsAlwaysVisible, &Self::SetAlwaysVisible),
      Row::Value<bool>("htal"_cc, &Self::GetHitTestAlpha, &Self::SetHitTestAlpha),
      Row::Value<Point3>("shcl"_cc, &Self::GetShadowColor, &Self::SetShadowColor).Unlisted(),
  };
}

bool KLRInstance2d::DoCommand(Word context, FourCC command, Word param, Word data) {
  using namespace property_command;
  if (command == kGetCommandCount) {
    // The base class writes its own count first and one is added for 'rcot', so 5 becomes 6. When
    // the base fails, data is not read.
    return Base::DoCommand(context, command, param, data) && Answer(data, *data.Pointer<uint32_t>() + 1);
  }
  if (command == kGetCommandId) {
    // The added command takes index 0 and moves those of the base class up by one: index 3 here is
    // index 2 there.
    return param.Number() == 0 ? Answer(data, kRenderText)
                               : Base::DoCommand(context, command, param.Number() - 1, data);
  }
  // From here on param names the command that is asked about. What is not answered in this block
  // goes on to the base class.
  if (param.Number() == kRenderText) {
    if (command == kIsCommand) return Answer(data, true);
    if (command == kGetArgumentCount) return Answer(data, uint32_t{1});

    ValueList* list = data.Pointer<ValueList>();
    // Two entries describe the one argument, its type first and then its mode.
    if (command == kGetArgumentTypes && list) return list->Append(kArgumentType) && list->Append(kArgumentMode);
    if (command == kRunCommand && list && list->GetCount() == 0) {
      // The command counts as done whether or not a bitmap came out of it. RenderText raises
      // changeCount_, so the next ComputeScreenRect brings the owner's materials up to date.
      RenderText();
      return true;
    }
  }
  // This also takes 'rcot' requests with a null list, and runs whose list holds arguments.
  return Base::DoCommand(context, command, param, data);
}

}  // namespace dioramix
