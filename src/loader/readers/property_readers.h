#pragma once

// Elements and attributes that name properties, and the texts that refer to them.

#include <optional>
#include <string_view>

#include "component/property_list.h"
#include "loader/load_state.h"

namespace dioramix {

/// Sets the property that a "KLRProperty" element gives by "Name", "Type" and "Data": on the object at `objectPath`,
/// or on `component` if that is empty. With a type, a missing property is added.
bool ReadPropertyElement(LoadState& load, const KLRXmlNode& element, IKLRComponent& component,
                         std::string_view objectPath = {});

/// The same for each "KLRProperty" child of `element`.
void ReadPropertyChildren(LoadState& load, const KLRXmlNode& element, IKLRComponent& component);

/// Sets the properties of the component's attribute table, then those whose ids spell an attribute's name. 'Path' is
/// resolved, and 'Base' defaults to the document's folder. False, before that second step, if the table's fail.
bool ApplyAttributes(LoadState& load, IKLRComponent& component, const KLRXmlNode& element);

/// Sets 'Base', if the component has it, to `path` without its file name. False for an empty path.
bool SetBaseFromPath(IKLRComponent& component, std::string_view path);

/// What a "Target" element names.
struct LoadTarget {
  ComPtr<IKLRComponent> object;
  FourCC property = kNoProperty;
};

/// Nothing, after an error line, when the "Name" is missing or names no object.
std::optional<LoadTarget> ResolveTarget(LoadState& load, const KLRXmlNode& element);

/// One child of an animator's element: a "Target" joins `targets`, and anything else is dispatched.
bool ReadChildElement(LoadState& load, IKLRAnimator& targets, KLRXmlNode& child);

/// Adds the parameter `name` from its text. False for a text that does not parse, a name that is taken, and a type
/// other than text, path, bool, the integers, real and the two points.
bool SetListValueFromText(KLRPropertyList& list, std::string_view name, std::string_view text, PropertyTypeCode type);

/// Nothing when the list has no such parameter, or it has no text form.
std::optional<String> GetPropertyAsText(const KLRPropertyList& list, std::string_view name);

}  // namespace dioramix
