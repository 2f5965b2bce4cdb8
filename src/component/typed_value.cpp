/*
 * Maps property type codes to the alternatives of TypedValue, and values to and from raw bytes.
 * DefaultValue is the one place that decides which types are plain. ValueFromBytes builds on it,
 * while the other two functions visit the alternative that a value already holds.
 */
#include "component/typed_value.h"

namespace dioramix {

std::optional<TypedValue> DefaultValue(PropertyTypeCode type) {
  using namespace property_type;
  switch (type) {
    case kBool: return false;
    case kInt: return int32_t{0};
    case kUint: return uint32_t{0};
    case kReal: return 0.0f;
    case kPoint2: return Point2{};
    case kPoint3: return Point3{};
    case kIntRect: return Rect{};
    case kRect: return FloatRect{};
    case kQuat: return Quat{0, 0, 0, 0};
    case kMatrix: return Matrix34{};
    case kText:
    case kPath: return String{};
    default: return std::nullopt;
  }
}

std::optional<TypedValue> ValueFromBytes(PropertyTypeCode type, ConstBytes bytes) {
  const auto read = [bytes]<class T>(const T&) -> std::optional<TypedValue> {
    if constexpr (std::same_as<T, String>) {
      return String(ReadText(bytes));
    } else {
      return ReadValue<T>(bytes);
    }
  };
  // Only the sample's alternative matters, not its value: it selects the T that `read` is called
  // with.
  const std::optional<TypedValue> sample = DefaultValue(type);
  return sample ? std::visit(read, *sample) : std::nullopt;
}

// A path comes back with the same code as any other text, since both are a String and the code
// follows from the C++ type alone.
PropertyTypeCode TypeOfValue(const TypedValue& value) {
  return std::visit([]<class T>(const T&) { return TypeCodeOf<T>(); }, value);
}

ConstBytes BytesOfValue(const TypedValue& value) {
  const auto bytes = []<class T>(const T& held) {
    if constexpr (std::same_as<T, String>) {
      return BytesOfText(held);
    } else {
      return BytesOf(held);
    }
  };
  return std::visit(bytes, value);
}

}  // namespace dioramix
