#pragma once

#include <algorithm>
#include <initializer_list>
#include <span>

#include "component/com_ptr.h"
#include "component/property_type.h"
#include "component/word.h"

namespace dioramix {

/// One argument of a time element's command. DoCommand takes an array of them as `param`, and its size in bytes as
/// `data`.
struct CommandArg {
  Word value;  ///< For an 'unkn' the `IUnknown*` itself; for any other type a pointer to the value.
  PropertyTypeCode type = property_type::kNone;
};

/// Reads the arguments of a command.
class CommandArgs {
 public:
  CommandArgs(Word param, Word data) {
    if (const auto* first = param.Pointer<const CommandArg>()) args_ = {first, data.Number() / sizeof(CommandArg)};
  }

  /// Whether there are exactly these arguments, none of them null. The accessors rely on it.
  bool Match(std::initializer_list<PropertyTypeCode> types) const {
    return std::equal(args_.begin(), args_.end(), types.begin(), types.end(),
                      [](const CommandArg& arg, PropertyTypeCode type) {
                        return arg.type == type && arg.value.Pointer<const void>();
                      });
  }

  template <class T>
  T Value(size_t index) const {
    return *args_[index].value.Pointer<const T>();
  }

  /// Null if the object is no T.
  template <class T>
  ComPtr<T> Object(size_t index) const {
    return Query<T>(args_[index].value.Pointer<IUnknown>());
  }

 private:
  std::span<const CommandArg> args_;
};

}  // namespace dioramix
