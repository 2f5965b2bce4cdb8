/*
 * Keeps a frame's variables in a list searched by name, with copied values held as dynamic
 * properties of one component that the frame makes when first needed.
 */
#include "interaction/script_frame.h"

#include <algorithm>
#include <utility>

namespace dioramix {
namespace {

class KLRPropertyBag : public Component<KLRPropertyBag> {};

}  // namespace

const ScriptBinding* KLRScriptFrame::Find(std::string_view name) const {
  const auto found = std::find_if(variables_.begin(), variables_.end(),
                                  [&](const Variable& variable) { return variable.name == name; });
  return found == variables_.end() ? nullptr : &found->binding;
}

bool KLRScriptFrame::BindVariable(std::string_view name, ScriptBinding binding) {
  if (Find(name)) return false;
  // Comes after the duplicate check, so a refused name does not create the store.
  if (!binding.component) binding.component = &GetValues();
  variables_.push_back({std::string(name), std::move(binding)});
  return true;
}

bool KLRScriptFrame::DefineValue(std::string_view name, PropertyTypeCode type, ConstBytes data) {
  IKLRComponent& values = GetValues();
  // Counts up before use, so the first id is 1; a binding with property 0 would mean the whole
  // store.
  const FourCC id = ++lastValueId_;
  return values.AddProperty(id, type) && values.SetProperty(id, data) && BindVariable(name, {&values, id});
}

IKLRComponent& KLRScriptFrame::GetValues() {
  if (!values_) values_ = MakeObject<KLRPropertyBag>();
  return *values_;
}

}  // namespace dioramix
