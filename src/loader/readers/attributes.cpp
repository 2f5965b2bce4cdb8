#include "loader/readers/attributes.h"

#include <algorithm>
#include <array>

#include "foundation/text_scan.h"

namespace dioramix {
namespace {

bool ReadComponent(const KLRXmlNode& element, std::string_view name, float& component) {
  const std::optional<float> value = element.GetFloatAttribute(name);
  if (value) component = *value;
  return value.has_value();
}

/// Each of these takes something from the front of `text`, and answers whether it was there.
bool TakeOneOf(std::string_view& text, std::string_view characters) {
  if (text.empty() || characters.find(text.front()) == std::string_view::npos) return false;
  text.remove_prefix(1);
  return true;
}

bool TakeDigits(std::string_view& text) {
  const size_t count = std::min(text.find_first_not_of("0123456789"), text.size());
  text.remove_prefix(count);
  return count > 0;
}

bool TakeInteger(std::string_view& text) {
  TakeOneOf(text, "+-");
  return TakeDigits(text);
}

bool TakeReal(std::string_view& text) {
  const bool whole = TakeInteger(text);
  const bool fraction = TakeOneOf(text, ".") && TakeDigits(text);
  if (std::string_view rest = text; TakeOneOf(rest, "eE") && TakeInteger(rest)) text = rest;
  return whole || fraction;
}

template <class T>
size_t Scan(std::string_view text, std::span<T> out, bool (*take)(std::string_view&), T (*convert)(std::string_view)) {
  size_t count = 0;
  for (; count < out.size(); ++count) {
    const std::string_view number = text = SkipSpaces(text);
    if (!take(text)) break;
    out[count] = convert(number);
  }
  return count;
}

}  // namespace

bool ReadComponents(const KLRXmlNode& element, std::span<const std::string_view, 3> names, Point3& point) {
  bool complete = ReadComponent(element, names[0], point.x);
  complete &= ReadComponent(element, names[1], point.y);
  complete &= ReadComponent(element, names[2], point.z);
  return complete;
}

bool ReadPoint3(const KLRXmlNode& element, Point3& point) {
  static constexpr std::string_view kNames[] = {"x", "y", "z"};
  return ReadComponents(element, kNames, point);
}

bool ReadPoint2(const KLRXmlNode& element, Point3& point) {
  const bool hasX = ReadComponent(element, "x", point.x);
  return ReadComponent(element, "y", point.y) && hasX;
}

size_t ScanFloats(std::string_view text, std::span<float> out) { return Scan(text, out, TakeReal, LeadingFloat); }

std::optional<Point2> ScanPoint2(std::string_view text) {
  std::array<float, 2> v{};
  return ScanFloats(text, v) == v.size() ? std::optional(Point2{v[0], v[1]}) : std::nullopt;
}

std::optional<Point3> ScanPoint3(std::string_view text) {
  std::array<float, 3> v{};
  return ScanFloats(text, v) == v.size() ? std::optional(Point3{v[0], v[1], v[2]}) : std::nullopt;
}

std::optional<Rect> ScanRect(std::string_view text) {
  std::array<int32_t, 4> v{};
  if (Scan<int32_t>(text, v, TakeInteger, LeadingInt) != v.size()) return std::nullopt;
  return Rect{v[0], v[1], v[2], v[3]};
}

}  // namespace dioramix
