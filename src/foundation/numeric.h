#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

namespace dioramix {

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kHalfPi = kPi / 2;
inline constexpr double kTwoPi = kPi * 2;
inline constexpr float kPiF = static_cast<float>(kPi);
inline constexpr float kRadiansPerDegree = static_cast<float>(kPi / 180);
inline constexpr float kDegreesPerRadian = static_cast<float>(180 / kPi);

inline constexpr int32_t kMillisecondsPerSecond = 1000;

template <std::floating_point Real>
constexpr Real ToRadians(Real degrees) {
  return static_cast<Real>(degrees * (kPi / 180));
}

template <std::floating_point Real>
constexpr Real ToDegrees(Real radians) {
  return static_cast<Real>(radians * (180 / kPi));
}

/// The one way from a real to an integer: toward zero, saturating at the limits of `Int`, and 0 for NaN.
template <std::integral Int = int32_t, std::floating_point Real>
constexpr Int Truncate(Real value) {
  constexpr Int kLowest = std::numeric_limits<Int>::min();
  constexpr Int kHighest = std::numeric_limits<Int>::max();
  if (value >= static_cast<Real>(kHighest)) return kHighest;
  if (value > static_cast<Real>(kLowest)) return static_cast<Int>(value);
  return value <= static_cast<Real>(kLowest) ? kLowest : 0;
}

/// To the nearest integer, halves away from zero. Saturates like `Truncate`, as do `Floor` and `Ceil`.
template <std::integral Int = int32_t, std::floating_point Real>
Int Round(Real value) {
  return Truncate<Int>(std::round(value));
}

template <std::integral Int = int32_t, std::floating_point Real>
Int Floor(Real value) {
  return Truncate<Int>(std::floor(value));
}

template <std::integral Int = int32_t, std::floating_point Real>
Int Ceil(Real value) {
  return Truncate<Int>(std::ceil(value));
}

/// The 32-bit integer nearest to the result of a 64-bit computation.
constexpr int32_t Saturate(int64_t value) {
  return static_cast<int32_t>(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
}

}  // namespace dioramix
