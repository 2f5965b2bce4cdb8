#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "component/component.h"
#include "component/property_caster.h"

namespace dioramix {

/// What a variable stands for. Writing the property writes through to its object.
struct ScriptBinding {
  ComPtr<IKLRComponent> component;
  FourCC property = 0;  ///< 0 for the component itself.

  /// The property converted to a T. A component itself reads as its name.
  template <class T>
  std::optional<T> Read() const {
    return GetPropertyAs<T>(component.Get(), property ? property : "name"_cc);
  }
};

/// The variables of one run of a command. A name is bound once: both ways of binding it answer false the second time.
class KLRScriptFrame {
 public:
  /// Null if there is none; good until the next name is bound.
  const ScriptBinding* Find(std::string_view name) const;

  /// A null component stands for the frame's own store of values.
  bool BindVariable(std::string_view name, ScriptBinding binding);

  /// Binds the name to a copy of the value. False for a type that a dynamic property cannot have.
  bool DefineValue(std::string_view name, PropertyTypeCode type, ConstBytes data);

 private:
  struct Variable {
    std::string name;
    ScriptBinding binding;
  };

  IKLRComponent& GetValues();

  std::vector<Variable> variables_;
  ComPtr<IKLRComponent> values_;  ///< The copies, as dynamic properties with the ids 1, 2, ...
  FourCC lastValueId_ = 0;
};

}  // namespace dioramix
