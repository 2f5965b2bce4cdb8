/*
 * Carries text from XML into the properties of scene components, and finds the objects and
 * properties that elements name. ApplyAttributes runs a component's own attribute table and then
 * matches its property ids against attribute names, converting each text by the property's type.
 * Paths are resolved through the load state on the way, and 'Base' is cut down to a folder. A
 * "Target" element becomes a pair of object and property, which ReadChildElement hands to an
 * animator. The last two functions convert between text and the entries of a property list.
 */
#include "loader/readers/property_readers.h"

#include <algorithm>
#include <array>

#include "component/property_caster.h"
#include "component/property_reference.h"
#include "foundation/text_scan.h"
#include "foundation/url.h"
#include "loader/dispatcher.h"
#include "loader/load_check.h"
#include "loader/readers/attributes.h"
#include "scene/object_resolver.h"
#include "scene/objects/camera.h"

namespace dioramix {
namespace {

constexpr FourCC kPathProperty = "Path"_cc;
constexpr FourCC kBaseProperty = "Base"_cc;

bool ApplyAttributeTable(IKLRComponent& component, const KLRXmlNode& element) {
  // Results are gathered with &=, so an attribute that fails does not keep the later ones from
  // being set; it only makes the final result false.
  bool applied = true;
  for (const PropertyAttribute& attribute : component.GetAttributeTable()) {
    const std::string_view text = element.GetAttribute(attribute.name);
    // Attributes that are absent or that the component asks to skip do not count as failures.
    if (text.empty() || component.SkipAttribute(attribute.id, kAttributeWhileLoading)) continue;
    applied &= SetPropertyAs(&component, attribute.id, String(text));
  }
  return applied;
}

void ApplyText(LoadState& load, IKLRComponent& component, FourCC id, std::string_view text) {
  if (id == kPathProperty) {
    // A path that cannot be resolved leaves the property as it was, and the caller is not told.
    if (const std::optional<String> path = load.ResolvePath(text)) component.SetTextValue(id, *path);
  } else if (id == kBaseProperty && !load.GetBaseUrl().IsEmpty()) {
    // Reached only when the document has a base URL. Without one, the text of 'Base' is stored
    // whole by the branch below.
    SetBaseFromPath(component, text);
  } else {
    component.SetTextValue(id, text);
  }
}

void ApplyValue(LoadState& load, IKLRComponent& component, FourCC id, AttributeValue value) {
  // The component's declared type decides how the text is read. Types without a case here are
  // passed over silently.
  switch (component.GetPropertyType(id)) {
    case property_type::kText: ApplyText(load, component, id, value.text); break;
    case property_type::kReal: component.SetValue(id, value.Float()); break;
    case property_type::kInt:
    case property_type::kUint: component.SetValue(id, value.Int()); break;
    // Only the low byte of the number counts, so 2 gives true and 256 gives false.
    case property_type::kBool: component.SetValue(id, static_cast<uint8_t>(value.Int()) != 0); break;
    case property_type::kPoint2:
      // A text that is not a point leaves the old value in place.
      if (const auto point = ScanPoint2(value.text)) component.SetValue(id, *point);
      break;
    case property_type::kPoint3:
      if (const auto point = ScanPoint3(value.text)) component.SetValue(id, *point);
      break;
    default: break;
  }
}

ComPtr<IKLRComponent> FindTarget(KLRScene& scene, std::string_view name) {
  // These three names are tested before the path lookup, so a scene object that bears one of them
  // cannot be reached by it here.
  if (name == "KLRCamera") return scene.GetCamera();
  if (name == "KLRScene") return &scene;
  if (name == "KLRRootObject") return scene.GetRootInstance();
  return ResolveObjectPath(&scene, name);
}

}  // namespace

bool ReadPropertyElement(LoadState& load, const KLRXmlNode& element, IKLRComponent& component,
                         std::string_view objectPath) {
  // Marked before the name is tested, so that an element without a "Name" counts as read too.
  element.MarkRead();
  const std::string_view name = element.GetAttribute("Name");
  const std::string_view type = element.GetAttribute("Type");
  const std::string_view data = element.GetAttribute("Data");
  if (name.empty()) return false;
  // With an object path, the lookup starts from the scene and `component` is not used.
  return objectPath.empty() ? SetPropertyFromText(&component, TextToFourCC(name), data, type)
                            : SetObjectPropertyFromText(&load.GetScene(), objectPath, name, data, type);
}

void ReadPropertyChildren(LoadState& load, const KLRXmlNode& element, IKLRComponent& component) {
  for (const KLRXmlNode& child : load.Children(element)) {
    if (child.GetName() == "KLRProperty") ReadPropertyElement(load, child, component);
  }
}

bool ApplyAttributes(LoadState& load, IKLRComponent& component, const KLRXmlNode& element) {
  if (!ApplyAttributeTable(component, element)) return false;

  bool needsBase = false;
  for (int32_t i = 0; i < component.GetPropertyCount(); ++i) {
    const FourCC id = component.GetPropertyId(i);
    // The id is spelled out as its four characters and used as the attribute's name, so the
    // property 'Path' takes the attribute "Path".
    String name;
    AppendFourCC(id, name);
    if (const std::string_view text = element.GetAttribute(name); !text.empty()) {
      ApplyValue(load, component, id, {text});
    } else if (id == kBaseProperty) {
      // An element without "Base" is only noted here, and the default is set after the loop. A
      // 'Base' that is not text gets no default.
      needsBase = component.GetPropertyType(id) == property_type::kText;
    }
  }
  // The result is dropped on purpose of the return value below: with an empty base URL nothing is
  // set, and that is not a failure.
  if (needsBase) SetBaseFromPath(component, load.GetBaseUrl());
  return true;
}

bool SetBaseFromPath(IKLRComponent& component, std::string_view path) {
  if (path.empty()) return false;
  // A component without the property counts as a success.
  return !component.HasProperty(kBaseProperty) || component.SetTextValue(kBaseProperty, StripFileName(path));
}

std::optional<LoadTarget> ResolveTarget(LoadState& load, const KLRXmlNode& element) {
  const std::string_view name = element.GetAttribute("Name");
  if (name.empty()) {
    load.ReportError(element, "name for target expected");
    return std::nullopt;
  }
  LoadTarget target{FindTarget(load.GetScene(), name)};
  if (!target.object) {
    load.ReportError(element, std::string(name) + " - not found in the scene!");
    return std::nullopt;
  }

  const std::string_view property = element.GetAttribute("Property");
  // Without a "Property", the target keeps kNoProperty and stands for the object as a whole.
  if (!property.empty()) target.property = TextToFourCC(property);

  // Version 1 animates an instance's rotation in radians.
  const bool isInstance = target.object->GetTypeCode() == KLRInstance3d::kTypeCode;
  // The swap comes before the check below, so that the check looks at the property that will be
  // animated. In a version 1 document "rot_" on an instance becomes "rrot"; other objects and
  // versions keep the id.
  if (load.GetVersion() == 1 && isInstance && target.property == "rot_"_cc) target.property = "rrot"_cc;
  if (LoadCheck* check = load.GetCheck(); check && !property.empty()) {
    check->GetNames(load.GetScene())
        .ExpectPropertyOf(check->PlaceOf(element, "Property"), LoadCheck::Quote(element, "Property"), target.object,
                          target.property, "nothing is animated");
  }
  return target;
}

bool ReadChildElement(LoadState& load, IKLRAnimator& targets, KLRXmlNode& child) {
  if (child.GetName() != "Target") return DispatchElement(load, child);
  const std::optional<LoadTarget> target = ResolveTarget(load, child);
  // A target that cannot be resolved gives false, which ends the child loop in ReadTimeAndTargets.
  return target && targets.AddTarget(target->object.Get(), target->property);
}

bool SetListValueFromText(KLRPropertyList& list, std::string_view name, std::string_view text, PropertyTypeCode type) {
  using namespace property_type;
  static constexpr std::array kNumericTypes = {kBool, kInt, kUint, kReal, kPoint2, kPoint3};

  // Text types skip the parser. The list answers with a number above 0 when it has added the
  // entry.
  if (IsTextType(type)) return list.AddText(name, text, type) > 0;
  // Refuses other types before the text is parsed, so the accepted set does not depend on what
  // ParseValue can read.
  if (std::find(kNumericTypes.begin(), kNumericTypes.end(), type) == kNumericTypes.end()) return false;
  const std::optional<TypedValue> value = ParseValue(text, type);
  return value && list.AddValue(name, *value) > 0;
}

std::optional<String> GetPropertyAsText(const KLRPropertyList& list, std::string_view name) {
  const NamedValue* entry = name.empty() ? nullptr : list.Find(name);
  // An empty name, a missing entry and a value without a text form all end as an empty optional.
  const std::optional<TypedValue> value = entry ? entry->ToValue() : std::nullopt;
  String text;
  return value && ConvertValueToText(*value, text) ? std::optional(text) : std::nullopt;
}

}  // namespace dioramix
