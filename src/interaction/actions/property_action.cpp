#include "interaction/actions/property_action.h"

#include "interaction/script_context.h"

namespace dioramix {

ResultCode KLRPropertyAction::Execute(KLRScriptContext& context, KLRScene* /*scene*/) {
  const bool isCopy = kind_ == PropertyActionKind::Copy;
  const std::optional<ScriptBinding> destination = context.LookupVariable(isCopy ? "Dest" : "Target");
  const std::optional<ScriptBinding> source = context.LookupVariable(isCopy ? "Src" : "Value");
  if (!destination || !source) return kBadArgument;
  return CopyPropertyConverted(destination->component.Get(), destination->property, source->component.Get(),
                               source->property, /*create=*/kind_ == PropertyActionKind::Set);
}

}  // namespace dioramix
