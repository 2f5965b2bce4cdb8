#pragma once

#include <cstdint>
#include <optional>
#include <variant>

#include "component/property_type.h"

namespace dioramix {

/// A value of one of the plain property types: those that have a text form. 'str_' and 'path' are both a String.
using TypedValue =
    std::variant<bool, int32_t, uint32_t, float, Point2, Point3, Rect, FloatRect, Quat, Matrix34, String>;

/// All zeros, a matrix and a quaternion too, or an empty text. Nothing for a type that is not plain.
std::optional<TypedValue> DefaultValue(PropertyTypeCode type);

/// The value that a property of that type holds in `bytes`. Nothing for a wrong size or a type that is not plain.
std::optional<TypedValue> ValueFromBytes(PropertyTypeCode type, ConstBytes bytes);

PropertyTypeCode TypeOfValue(const TypedValue& value);

/// As SetProperty takes them: a text comes without its terminating zero.
ConstBytes BytesOfValue(const TypedValue& value);

}  // namespace dioramix
