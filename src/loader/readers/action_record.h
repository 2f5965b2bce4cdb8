#pragma once

#include <optional>
#include <string_view>

#include "component/property_list.h"
#include "interaction/actions/script_quoting.h"
#include "loader/load_state.h"

namespace dioramix {

inline constexpr std::string_view kClickEvent = "MouseLeftClick";

/// What a handler's or a command's element says. The texts live as long as the element.
struct KLRActionRecord {
  std::string_view action;  ///< The name of a command, or with a language the text of a call.
  std::string_view event;
  std::string_view startState;
  std::optional<ScriptLanguage> language;  ///< For a call to the page's script.
  ComPtr<KLRPropertyList> parameters;      ///< Never null.
};

/// Reads a handler, whose tag gives the event; or with `fixedAction` a command, which has none. Keyword actions such as
/// "Start" come out as the assignments that they stand for. Nothing without an action or an event, and if a parameter
/// does not parse as its type.
std::optional<KLRActionRecord> ReadActionAttributes(LoadState& load, const KLRXmlNode& element,
                                                    std::string_view fixedAction = {});

}  // namespace dioramix
