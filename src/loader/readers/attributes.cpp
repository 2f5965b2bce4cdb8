#include "loader/readers/attributes.h"

#include <array>

#include "foundation/text_scan.h"

namespace dioramix {
namespace {

/// What a check hears of a list of `count` numbers read from `whole` for `wanted` places, `rest` left over.
template <class T>
void NoteScanned(XmlReadWatch& watch, std::string_view whole, std::string_view rest, size_t count, size_t wanted,
                 std::optional<T> (*take)(std::string_view&)) {
  size_t found = count;
  for (std::string_view more = rest; take(more); more = SkipSpaces(more)) ++found;
  if (rest.empty() || found > count) {
    if (found != wanted) watch.OnNumberCount(whole, found, wanted);
    return;
  }
  watch.OnNumberCut(whole, rest, {});
}

bool ReadComponent(const KLRXmlNode& element, std::string_view name, float& component) {
  const std::optional<float> value = element.GetFloatAttribute(name);
  if (value) component = *value;
  return value.has_value();
}

/// Reads numbers one after the other until `out` is full or the next is none. A check hears of a list that is not
/// as long as `out`, and of what is left that is no number.
template <class T>
size_t Scan(std::string_view text, std::span<T> out, std::optional<T> (*take)(std::string_view&)) {
  const std::string_view whole = text;
  size_t count = 0;
  for (std::optional<T> number; count < out.size() && (number = take(text)); ++count) out[count] = *number;
  if (XmlReadWatch* watch = XmlReadWatch::Active()) [[unlikely]]
    NoteScanned(*watch, whole, SkipSpaces(text), count, out.size(), take);
  return count;
}

}  // namespace

void NotePointText(XmlReadWatch& watch, std::string_view text) {
  std::string_view rest = SkipSpaces(text);
  if (rest.starts_with('[')) rest.remove_prefix(1);
  size_t count = 0;
  while (TakeFloat(rest)) {
    ++count;
    rest = SkipSpaces(rest);
    if (rest.starts_with(',')) rest.remove_prefix(1);
  }
  if (count != 1 && count != 3) watch.OnNumberCount(text, count, 3);
}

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

size_t ScanFloats(std::string_view text, std::span<float> out) { return Scan(text, out, TakeFloat); }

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
  if (Scan<int32_t>(text, v, TakeInt) != v.size()) return std::nullopt;
  return Rect{v[0], v[1], v[2], v[3]};
}

}  // namespace dioramix
