#pragma once

#include <span>
#include <string_view>

#include "component/value_text.h"
#include "loader/load_state.h"
#include "loader/readers/attributes.h"

namespace dioramix {

/// An attribute that holds a point or colour in the text form of properties, such as "1, 0.5, 0".
template <class Object>
struct PointAttributeRow {
  std::string_view name;
  std::string_view error;  ///< Reported, and nothing is set, when the text does not parse.
  void (*apply)(Object&, const Point3&);

  template <auto kSetter>
  static constexpr PointAttributeRow Set(std::string_view name, std::string_view error) {
    return {name, error, [](Object& object, const Point3& point) { (object.*kSetter)(point); }};
  }
};

template <class Object>
void ReadPointAttributes(LoadState& load, const KLRXmlNode& element, Object& object,
                         std::type_identity_t<std::span<const PointAttributeRow<Object>>> table) {
  for (const PointAttributeRow<Object>& row : table) {
    const std::string_view text = element.GetAttribute(row.name);
    if (text.empty()) continue;
    if (XmlReadWatch* watch = XmlReadWatch::Active()) [[unlikely]]
      NotePointText(*watch, text);
    if (Point3 point; ConvertTextToValue(text, point)) {
      row.apply(object, point);
    } else {
      load.ReportError(element, row.error);
    }
  }
}

}  // namespace dioramix
