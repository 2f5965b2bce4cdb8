#pragma once

#include <string_view>

#include "interaction/actions/script_quoting.h"
#include "scene/interaction_interfaces.h"

namespace dioramix {

/// Hands a function call, such as `Show(KLREvent::pick, 'left', 12)`, to the script of the host's page.
///
/// An argument that names a parameter, an object or a property becomes that one's text, quoted; an object gives its
/// name. Any other stays as it is written. Arguments end at each ',', ')' and ';', also inside quotes.
///
/// kBadArgument for an argument without an end or without a value, and kUnspecifiedFailure if the page refuses. For a
/// property that cannot be read, the page is sent a text that begins with "syntax error: ".
class KLRScriptCall : public Implements<KLRScriptCall, IKLRAction> {
 public:
  static constexpr Guid kId{"4EF36EC2-D78C-4AA5-9C61-9B1B13C04C85"};

  KLRScriptCall(std::string_view text, ScriptLanguage language) { SetText(text, language); }

  void SetText(std::string_view text, ScriptLanguage language);
  ResultCode Execute(KLRScriptContext& context, KLRScene* scene) override;

 private:
  String text_;
  ScriptLanguage language_ = ScriptLanguage::JavaScript;
};

}  // namespace dioramix
