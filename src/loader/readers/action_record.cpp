/*
 * Turns the attributes of a handler or command element into an action record.
 * `ReadActionAttributes` first copies the attributes into the parameter list, then lets
 * `ReadTarget` rewrite keyword actions as property assignments, and last lets `ReadScriptCall`
 * swap the action for the text of the call. The steps share the one record and depend on this
 * order, since each reads what the one before has left in it. When a load is being checked, the
 * target of a handler is also noted for a later lookup.
 */
#include "loader/readers/action_record.h"

#include "component/property_reference.h"
#include "component/value_text.h"
#include "foundation/text_scan.h"
#include "foundation/url.h"
#include "interaction/script_context.h"
#include "interaction/state_machine.h"
#include "loader/load_check.h"
#include "loader/readers/attributes.h"
#include "loader/readers/property_readers.h"

namespace dioramix {
namespace {

constexpr std::string_view kTarget = "Target";
constexpr std::string_view kValue = "Value";

// Only tags whose event has another name are listed; `EventOf` takes any other tag as the event
// itself.
constexpr Keyword<std::string_view> kEventTags[] = {
    {"OnClick", kClickEvent},
    {"OnEnter", "MouseEnter"},
    {"OnExit", "MouseExit"},
    {"OnDrag", "MouseDrag"},
};

constexpr Keyword<ScriptLanguage> kScriptActions[] = {
    {"JavaScript", ScriptLanguage::JavaScript},
    {"KLRJavaScript", ScriptLanguage::JavaScript},
    {"KLRVBScript", ScriptLanguage::VBScript},
};

// What a keyword action stands for: a value to be put into `property` of the target, which is
// looked at as a `targetKind`.
struct Assignment {
  std::string_view targetKind;
  FourCC property;
  std::optional<int32_t> value;  ///< Without one, the code that "Value" spells.
};

// "Collapse" and "Uncollapse" share one property and differ only in the value, 1 or 0.
// "LoadWildCard" has no value of its own, so `ReadTarget` takes it from the element.
constexpr Keyword<Assignment> kKeywordActions[] = {
    {"Start", {"KLRAnimator", "strt"_cc, 1}},
    {"Stop", {"KLRAnimator", "stop"_cc, 1}},
    {"Reset", {"KLRAnimator", "rst_"_cc, 1}},
    {"Trigger", {"KLRAnimator", "trgr"_cc, 1}},
    {"LoadWildCard", {"KLRAnimator", "lodw"_cc, std::nullopt}},
    {"Collapse", {"KLRInstance", "clps"_cc, 1}},
    {"Uncollapse", {"KLRInstance", "clps"_cc, 0}},
};

// A "KLRHandle" gives its event in an attribute. If that is empty, so is the event, and
// `ReadActionAttributes` answers nothing for the handler.
std::string_view EventOf(const KLRXmlNode& element) {
  if (element.GetName() == "KLRHandle") return element.GetAttribute("Event");
  return FindKeyword(kEventTags, element.GetName()).value_or(element.GetName());
}

/// A hint before the text gives its type, which is otherwise `type` or else text. A relative path, by type or by the
/// name "Path", is taken from where the document is.
bool AddParameter(LoadState& load, KLRPropertyList& parameters, KLRXmlAttribute attribute, PropertyTypeCode type) {
  const TypeHint hint = ParseTypeHint(attribute.value, /*strict=*/true);
  const PropertyTypeCode chosen = hint.type ? hint.type : type ? type : property_type::kText;
  String text = hint.type ? hint.rest : attribute.value;
  const bool isPath = chosen == property_type::kPath || attribute.name == "Path";
  // The value itself where it has no hint, so that a check finds the attribute.
  const std::string_view path = hint.type ? text.View() : attribute.value;
  // A path that cannot be resolved stays as written and does not fail the parameter.
  if (isPath && IsRelativePath(path)) text = load.ResolvePath(path).value_or(text);
  return SetListValueFromText(parameters, attribute.name, text, chosen);
}

// An empty value or a bad hint is reported but does not end the reading; only a failure of
// `AddParameter` does. The element's "Type" serves as the type where the value has no hint.
bool AddValue(LoadState& load, const KLRXmlNode& element, KLRPropertyList& parameters, KLRXmlAttribute value) {
  if (value.value.empty() || !ParseTypeHint(value.value, /*strict=*/true).valid) {
    load.ReportError(element, "invalid type hint");
  }
  return AddParameter(load, parameters, value, ParseTypeHint(element.GetAttribute("Type")).type);
}

bool ReadParameters(LoadState& load, const KLRXmlNode& element, bool isCommand, KLRActionRecord& record) {
  KLRPropertyList& parameters = *record.parameters;
  element.MarkRead();
  for (const KLRXmlAttribute attribute : element.GetAttributes()) {
    // Each is a parameter, or describes the action.
    element.MarkTaken(attribute);
    const std::string_view name = attribute.name;
    // The start state is noted in the record and still goes on to become a parameter, as neither
    // name is among those skipped below.
    if (name == "ID" || name == kStartStateParameter) record.startState = attribute.value;

    // These do not become parameters here; `ReadTarget` adds "Target" later in its final form. For
    // a command the tag is the action, so an "Action" attribute is an ordinary parameter.
    const bool describesAction = name == kTarget || name == "Property" || name == "Func" ||
                                 (name == "Action" && !isCommand) || (name == "Type" && !parameters.Find(kValue));
    if (describesAction) continue;
    const bool added = name == kValue ? AddValue(load, element, parameters, attribute)
                                      : AddParameter(load, parameters, attribute, property_type::kNone);
    if (!added) return false;
  }
  return true;
}

bool ReadScriptCall(LoadState& load, const KLRXmlNode& element, KLRActionRecord& record) {
  const std::string_view call = GetEitherAttribute(element, "Func", kTarget);
  if (call.empty()) {
    load.ReportError(element, "Func=\"...\" expected");
    return false;
  }
  // The language has to be stored before the action is overwritten. Action="JavaScript" with
  // Func="show(3)" gives the parameter Language "JavaScript" and the action "show(3)".
  record.parameters->AddText("Language", record.action);
  record.action = call;
  return true;
}

// Puts the target into the parameters as a property reference. For Action="Start" and
// Target="Intro", the action becomes the assign command, "Value" becomes 1, and "Target" refers to
// "strt" of "Intro" as a "KLRAnimator". Without a target nothing changes, and a keyword keeps its
// own name as the action.
void ReadTarget(const KLRXmlNode& element, KLRActionRecord& record) {
  const std::string_view target = element.GetAttribute(kTarget);
  if (target.empty()) return;

  // Used as it is for an action that is no keyword: the property comes from the element, and no
  // kind is asked for.
  Assignment assignment{"", TextToFourCC(element.GetAttribute("Property")), std::nullopt};
  if (const std::optional<Assignment> keyword = FindKeyword(kKeywordActions, record.action)) {
    assignment = *keyword;
    const auto code = static_cast<int32_t>(TextToFourCC(element.GetAttribute(kValue)));
    record.action = kAssignPropertyCommand;
    // `ReadParameters` may have stored "Value" as written, so that entry goes before the number is
    // added. A keyword's own value wins: "Start" with Value="5" still assigns 1.
    record.parameters->Remove(kValue);
    record.parameters->AddValue(kValue, assignment.value.value_or(code));
  }
  // If no reference can be built, the target is passed on as written.
  const std::optional<String> reference = BuildPropertyReference(target, assignment.targetKind, assignment.property);
  record.parameters->AddText(kTarget, reference.value_or(target));
}

/// A target that a handler names must name an object, with its property, once the loads have settled. The object
/// that the event concerns, and the event, are bound only as the handler runs.
void ExpectTarget(LoadState& load, LoadCheck& check, const KLRXmlNode& element, const KLRActionRecord& record) {
  // Reads the reference back from the parameters, so that a keyword's property is checked as well
  // as one given in "Property".
  const std::optional<String> reference = GetPropertyAsText(*record.parameters, kTarget);
  const std::optional<ObjectPropertyRef> target = reference ? ParseObjectPropertyRef(*reference) : std::nullopt;
  if (!target || target->object.empty() || target->object == kThatVariable || target->object == kEventObject ||
      reference->Str().starts_with(kCursorPrefix) || reference->Str().starts_with(kHostPrefix)) {
    return;
  }
  const FilePlace place = check.PlaceOf(element, kTarget);
  const std::string written = LoadCheck::Quote(element, kTarget);
  constexpr std::string_view kConsequence = "the action does nothing";
  NameReview& names = check.GetNames(load.GetScene());
  // A reference without a property asks only that the object exists.
  if (target->property == 0) {
    names.ExpectObject(place, written, std::string(target->object), std::string(kConsequence));
  } else {
    names.ExpectProperty(place, written, std::string(target->object), target->property, std::string(kConsequence));
  }
}

}  // namespace

std::optional<KLRActionRecord> ReadActionAttributes(LoadState& load, const KLRXmlNode& element,
                                                    std::string_view fixedAction) {
  const bool isCommand = !fixedAction.empty();
  KLRActionRecord record;
  record.action = isCommand ? fixedAction : element.GetAttribute("Action");
  // Looked up while the action is still the keyword; `ReadScriptCall` later replaces it with the
  // call.
  record.language = FindKeyword(kScriptActions, record.action);
  record.parameters = MakeObject<KLRPropertyList>();
  if (!isCommand) record.event = EventOf(element);

  // The parameters come first because `ReadTarget` replaces "Value" and adds "Target" in the list
  // that they fill.
  if (!ReadParameters(load, element, isCommand, record) || record.action.empty()) return std::nullopt;
  ReadTarget(element, record);
  if (record.language && !ReadScriptCall(load, element, record)) return std::nullopt;
  // The commands of a script may name the parameters that its callers pass, which are known only as it runs.
  if (LoadCheck* check = load.GetCheck(); check && !isCommand && !record.language) {
    ExpectTarget(load, *check, element, record);
  }
  return isCommand || !record.event.empty() ? std::optional(record) : std::nullopt;
}

}  // namespace dioramix
