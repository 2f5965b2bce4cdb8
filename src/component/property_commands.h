#pragma once

#include <cstdint>

#include "component/component.h"
#include "component/value_list.h"

namespace dioramix {

/// The commands of DoCommand that every component answers, each with its param and what its data points at.
namespace property_command {

inline constexpr FourCC kGetCount = "nump"_cc;  ///< Nothing; `uint32_t` out.
inline constexpr FourCC kGetId = "gpna"_cc;     ///< An index; `uint32_t` out.
inline constexpr FourCC kGetType = "type"_cc;   ///< A property id, as for all down to kRemoveElement; `uint32_t` out.
inline constexpr FourCC kGetSize = "size"_cc;   ///< `uint32_t` out.
inline constexpr FourCC kHas = "iprp"_cc;       ///< `bool` out.
inline constexpr FourCC kIsArray = "ipar"_cc;   ///< `bool` out.
inline constexpr FourCC kGet = "nget"_cc;       ///< A ValueList to append to.
inline constexpr FourCC kSet = "nset"_cc;       ///< A ValueList, whose first value is written.
inline constexpr FourCC kGetElementCount = "gaec"_cc;  ///< `uint32_t` out.
inline constexpr FourCC kGetElementSize = "gaes"_cc;   ///< `uint32_t` out.
inline constexpr FourCC kGetElementType = "gaet"_cc;   ///< `uint32_t` out.
inline constexpr FourCC kGetElement = "gae_"_cc;       ///< An ElementRequest.
inline constexpr FourCC kSetElement = "sae_"_cc;       ///< An ElementRequest.
inline constexpr FourCC kSetElementCount = "saec"_cc;  ///< The count, `int32_t`.
inline constexpr FourCC kAppendElement = "aae_"_cc;    ///< A ValueList, whose first value is appended.
inline constexpr FourCC kRemoveElement = "rae_"_cc;    ///< The index, `int32_t`.

// A class with commands of its own answers these for them.
inline constexpr FourCC kGetCommandCount = "numc"_cc;   ///< Nothing; `uint32_t` out.
inline constexpr FourCC kGetCommandId = "gcna"_cc;      ///< An index; `uint32_t` out.
inline constexpr FourCC kIsCommand = "icmd"_cc;         ///< A command; `bool` out.
inline constexpr FourCC kGetArgumentCount = "nbar"_cc;  ///< A command; `uint32_t` out.
inline constexpr FourCC kGetArgumentTypes = "argt"_cc;  ///< A command; as the class says.

}  // namespace property_command

struct ElementRequest {
  int32_t index = 0;
  ValueList* list = nullptr;
};

/// Answers the commands above from the component's property operations. False for null `data` and other commands.
bool HandlePropertyCommand(IKLRComponent& component, FourCC command, uint32_t param, void* data);

}  // namespace dioramix
