#pragma once

// Tables that tie an element's attributes to an object's setters.

#include <optional>
#include <span>
#include <string_view>

#include "component/component.h"
#include "loader/xml/xml_node.h"
#include "loader/xml/xml_number.h"

namespace dioramix {

/// Reads numbers as TakeFloat does, apart by whitespace or not at all ("1-2" is two), up to the first thing that is
/// none. Answers how many it stored.
size_t ScanFloats(std::string_view text, std::span<float> out);
/// These read their numbers likewise, those of a rectangle as TakeInt does; nothing unless all are there. A rectangle
/// is left, top, right, bottom.
std::optional<Point2> ScanPoint2(std::string_view text);
std::optional<Point3> ScanPoint3(std::string_view text);
std::optional<Rect> ScanRect(std::string_view text);

/// Tells `watch` of a point in the text form of properties, "1, 0.5, 0" or "[1 0.5 0]", that holds other than one
/// number, which stands for all three, or three.
void NotePointText(XmlReadWatch& watch, std::string_view text);

/// The text of an attribute, which is never empty. As a number it is the one that the text begins with, or else 0, and
/// a bool is any integer but 0.
struct AttributeValue {
  std::string_view text;

  int32_t Int() const { return LeadingInt(text); }
  float Float() const { return LeadingFloat(text); }
  bool Bool() const { return Int() != 0; }
};

/// One row of a table. An attribute that is absent or empty changes nothing.
///
///   using Row = AttributeRow<KLRLamp>;
///   constexpr Row kLampAttributes[] = {
///       Row::Float<&KLRLamp::SetPower>("Power"),
///       Row::Flag<LampFlag::Flickers>("Flickers"),
///       Row::Property<int32_t, "bulb"_cc>("Bulbs"),
///       {"Off", [](KLRLamp& lamp, AttributeValue value) { lamp.SetVisible(!value.Bool()); }},
///   };
///   ReadAttributes(element, lamp, kLampAttributes);
template <class Object>
struct AttributeRow {
  std::string_view name;
  void (*apply)(Object&, AttributeValue);

  template <auto kSetter>
  static constexpr AttributeRow Bool(std::string_view name) {
    return {name, [](Object& object, AttributeValue value) { (object.*kSetter)(value.Bool()); }};
  }
  /// `As` is the setter's own integer or enum type.
  template <auto kSetter, class As = int32_t>
  static constexpr AttributeRow Int(std::string_view name) {
    return {name, [](Object& object, AttributeValue value) { (object.*kSetter)(static_cast<As>(value.Int())); }};
  }
  template <auto kSetter>
  static constexpr AttributeRow Float(std::string_view name) {
    return {name, [](Object& object, AttributeValue value) { (object.*kSetter)(value.Float()); }};
  }
  template <auto kFlag>
  static constexpr AttributeRow Flag(std::string_view name) {
    return {name, [](Object& object, AttributeValue value) { object.SetFlag(kFlag, value.Bool()); }};
  }
  /// T is the property's type: `float`, or an integer type that the number is cut to.
  template <class T, FourCC kId>
  static constexpr AttributeRow Property(std::string_view name) {
    return {name, [](Object& object, AttributeValue value) {
              if constexpr (std::same_as<T, float>) {
                object.SetValue(kId, value.Float());
              } else {
                object.SetValue(kId, static_cast<T>(value.Int()));
              }
            }};
  }
  /// See ScanRect.
  template <FourCC kId>
  static constexpr AttributeRow RectProperty(std::string_view name) {
    return {name, [](Object& object, AttributeValue value) {
              if (const std::optional<Rect> rect = ScanRect(value.text)) object.SetValue(kId, *rect);
            }};
  }
};

/// Applies the rows in the table's order.
template <class Object>
void ReadAttributes(const KLRXmlNode& element, Object& object,
                    std::type_identity_t<std::span<const AttributeRow<Object>>> table) {
  for (const AttributeRow<Object>& row : table) {
    const std::string_view text = element.GetAttribute(row.name);
    if (!text.empty()) row.apply(object, {text});
  }
}

/// A word of a scene description, and what it stands for.
template <class T>
struct Keyword {
  std::string_view name;
  T value;
};

/// Words are compared exactly.
template <class T, size_t kCount>
constexpr std::optional<T> FindKeyword(const Keyword<T> (&table)[kCount], std::string_view word) {
  for (const Keyword<T>& keyword : table) {
    if (keyword.name == word) return keyword.value;
  }
  return std::nullopt;
}

/// The same for a word that an attribute's value gives, which a check hears of when it is none of the table's;
/// `fallback` says what its reader does then.
template <class T, size_t kCount>
std::optional<T> ReadKeyword(const Keyword<T> (&table)[kCount], std::string_view word,
                             std::string_view fallback = "it is passed over") {
  const std::optional<T> value = FindKeyword(table, word);
  if (XmlReadWatch* watch = XmlReadWatch::Active(); watch && !value && !word.empty()) [[unlikely]] {
    std::string_view names[kCount];
    for (size_t i = 0; i < kCount; ++i) names[i] = table[i].name;
    watch->OnUnknownWord(word, names, fallback);
  }
  return value;
}

/// The attribute `name`, or `alternative` if that is absent or empty.
inline std::string_view GetEitherAttribute(const KLRXmlNode& element, std::string_view name,
                                           std::string_view alternative) {
  const std::string_view text = element.GetAttribute(name);
  return text.empty() ? element.GetAttribute(alternative) : text;
}

/// Reads each component from the attribute of the same position in `names`. A missing one leaves its component alone.
/// True if none is missing.
bool ReadComponents(const KLRXmlNode& element, std::span<const std::string_view, 3> names, Point3& point);
/// The same from "x", "y" and "z", or just the first two.
bool ReadPoint3(const KLRXmlNode& element, Point3& point);
bool ReadPoint2(const KLRXmlNode& element, Point3& point);

}  // namespace dioramix
