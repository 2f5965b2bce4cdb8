#pragma once

#include <concepts>
#include <cstdint>
#include <limits>

namespace dioramix {

/// The one way from a real to an integer: toward zero, saturating at the limits of `Int`, and 0 for NaN.
template <std::integral Int = int32_t, std::floating_point Real>
constexpr Int Truncate(Real value) {
  constexpr Int kLowest = std::numeric_limits<Int>::min();
  constexpr Int kHighest = std::numeric_limits<Int>::max();
  if (value >= static_cast<Real>(kHighest)) return kHighest;
  if (value > static_cast<Real>(kLowest)) return static_cast<Int>(value);
  return value <= static_cast<Real>(kLowest) ? kLowest : 0;
}

}  // namespace dioramix
