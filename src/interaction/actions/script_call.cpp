/*
 * Rewrites the text of a function call, replacing arguments by the values they name, and sends the
 * result to the host's page. `Execute` makes a `CallBuilder` for one run; it walks the text once
 * and collects the output in a `ScriptText`, which tracks open quotes. Literal pieces must
 * therefore pass through `AppendCode` in their order.
 */
#include "interaction/actions/script_call.h"

#include <optional>
#include <string>

#include "component/property_reference.h"
#include "foundation/text_scan.h"
#include "interaction/host_page.h"
#include "interaction/script_context.h"
#include "scene/object_resolver.h"
#include "scene/scene.h"

namespace dioramix {
namespace {

constexpr std::string_view kDelimiters = ",);";
constexpr std::string_view kSyntaxError = "syntax error: ";

/// Fills in the arguments of one call.
class CallBuilder {
 public:
  // The text and both references are borrowed, so a builder must not outlive the `Execute` call
  // that makes it.
  CallBuilder(std::string_view text, ScriptLanguage language, const KLRScriptContext& context, KLRScene& scene)
      : text_(text), language_(language), context_(context), scene_(scene), call_(language) {}

  std::optional<std::string> Build() {
    std::string_view rest = SkipSpaces(text_);
    const size_t open = rest.find('(');
    // Text without a parenthesis has no arguments and goes out unchanged but for its leading
    // spaces.
    if (open == std::string_view::npos) return std::string(rest);

    call_.AppendCode(rest.substr(0, open + 1));
    for (rest.remove_prefix(open + 1); !(rest = SkipSpaces(rest)).empty();) {
      const size_t end = rest.find_first_of(kDelimiters);
      // In "Show(a, 12)" the first round ends at the comma with "a", the second at the parenthesis
      // with "12". An `end` of 0, as in "Show()", is an empty argument, of which only the
      // delimiter is copied. Text left over without a delimiter fails the call.
      if (end == std::string_view::npos || (end > 0 && !AppendArgument(rest.substr(0, end), rest))) return std::nullopt;
      call_.AppendCode(rest.substr(end, 1));
      rest.remove_prefix(end + 1);
    }
    return call_.Str();
  }

 private:
  /// `rest` is the text from the argument on.
  bool AppendArgument(std::string_view argument, std::string_view rest) {
    // Parameters come first, so one hides an object of the same name.
    if (const std::optional<ScriptBinding> variable = context_.LookupVariable(argument)) {
      const std::optional<String> value = variable->Read<String>();
      if (value) AppendValue(*value, argument);
      return value.has_value();
    }

    const std::optional<ScriptBinding> named = FindNamed(argument);
    if (!named) return false;
    // Nothing was found under that name, so the argument is a literal such as 12 and is copied as
    // code.
    if (!named->component) {
      call_.AppendCode(argument);
    } else if (const std::optional<String> value = named->Read<String>()) {
      AppendValue(*value, argument);
    } else if (named->property != 0) {
      // A fresh `ScriptText` drops the output so far and its quote state. `Build` goes on after
      // this, so later arguments follow the message.
      call_ = ScriptText(language_);
      for (const std::string_view piece : {kSyntaxError, text_, rest}) call_.AppendCode(piece);
    }
    return true;
  }

  /// No component if the argument names none; nothing if it names the current event and there is none.
  std::optional<ScriptBinding> FindNamed(std::string_view argument) const {
    const std::optional<ObjectPropertyRef> reference = ParseObjectPropertyRef(argument);
    if (!reference) return ScriptBinding{};
    if (reference->object != kEventObject) {
      return ScriptBinding{ResolveObjectPath(&scene_, reference->object), reference->property};
    }
    IKLREvent* event = scene_.GetCurrentEvent();
    if (!event) return std::nullopt;
    // The binding is to the target itself, without a property. If the event has no target, the
    // component is null and the argument is copied as written.
    if (reference->property == kPickProperty) return ScriptBinding{event->GetTarget()};
    return ScriptBinding{event, reference->property};
  }

  void AppendValue(std::string_view value, std::string_view argument) {
    // Inside double quotes the value is refused, and the argument's own text stays in the string.
    if (!call_.AppendValue(value)) call_.AppendCode(argument);
  }

  std::string_view text_;
  ScriptLanguage language_;
  const KLRScriptContext& context_;
  KLRScene& scene_;
  ScriptText call_;
};

}  // namespace

void KLRScriptCall::SetText(std::string_view text, ScriptLanguage language) {
  text_ = text;
  language_ = language;
}

ResultCode KLRScriptCall::Execute(KLRScriptContext& context, KLRScene* scene) {
  if (text_.IsEmpty()) return kBadArgument;
  if (!scene) return kFailed;
  const std::optional<std::string> call = CallBuilder(text_, language_, context, *scene).Build();
  if (!call) return kBadArgument;

  const auto send = language_ == ScriptLanguage::VBScript ? SendHostMessage : RunHostScript;
  return send(*call, scene->GetServices()) ? kOk : kUnspecifiedFailure;
}

}  // namespace dioramix
