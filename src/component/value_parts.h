#pragma once

// A plain value seen as its numbers, which lets one routine parse, print or convert every type.

#include <array>
#include <bit>
#include <concepts>
#include <cstdint>

#include "component/typed_value.h"

namespace dioramix {

/// The type of each number of a T.
template <class T>
using PartOf =
    std::conditional_t<std::is_arithmetic_v<T>, T, std::conditional_t<std::same_as<T, Rect>, int32_t, float>>;

template <class T>
using Parts = std::array<PartOf<T>, sizeof(T) / sizeof(PartOf<T>)>;

template <class T>
Parts<T> ToParts(const T& value) {
  return std::bit_cast<Parts<T>>(value);
}

template <class T>
T FromParts(const Parts<T>& parts) {
  return std::bit_cast<T>(parts);
}

/// Numbers, points and rectangles: their parts stand alone, so each converts to any other and one number can fill it.
template <class T>
concept Spreadable = !std::same_as<T, String> && !std::same_as<T, Quat> && !std::same_as<T, Matrix34>;

}  // namespace dioramix
