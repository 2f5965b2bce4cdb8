/*
 * Holds a numeric key's value as four floats whatever its kind, so that keys of different sizes
 * share one type. Arithmetic goes through Quat and works on the four components alike; sums and
 * differences leave unused zeros at zero, so shorter values need no case of their own. Converting
 * constructors let reals, points and quaternions be passed directly.
 */
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "foundation/point.h"
#include "foundation/quat.h"

namespace dioramix {

/// The value of a numeric key: one to four components, the unused ones 0.
struct KeyValue {
  static constexpr uint32_t kMaxComponents = 4;

  std::array<float, kMaxComponents> components{};

  constexpr KeyValue() = default;
  constexpr KeyValue(float x, float y = 0, float z = 0, float w = 0) : components{x, y, z, w} {}
  constexpr KeyValue(Point3 p) : KeyValue(p.x, p.y, p.z) {}
  constexpr KeyValue(const Quat& q) : KeyValue(q.x, q.y, q.z, q.w) {}

  /// An integer travels as the bits of the first component, on which the operators below mean nothing.
  static constexpr KeyValue FromInt(int32_t value) { return std::bit_cast<float>(value); }

  // Meaningful only for a value from FromInt; a real 1 gives 1065353216, not 1.
  constexpr int32_t ToInt() const { return std::bit_cast<int32_t>(components[0]); }
  constexpr Point3 ToPoint3() const { return {components[0], components[1], components[2]}; }
  constexpr Quat ToQuat() const { return {components[0], components[1], components[2], components[3]}; }

  constexpr float& operator[](size_t index) { return components[index]; }
  constexpr float operator[](size_t index) const { return components[index]; }
  friend constexpr bool operator==(const KeyValue&, const KeyValue&) = default;
};

constexpr KeyValue operator+(const KeyValue& a, const KeyValue& b) { return a.ToQuat() + b.ToQuat(); }
constexpr KeyValue operator-(const KeyValue& a, const KeyValue& b) { return a.ToQuat() - b.ToQuat(); }
constexpr KeyValue operator*(float s, const KeyValue& v) { return s * v.ToQuat(); }
constexpr float Dot(const KeyValue& a, const KeyValue& b) { return Dot(a.ToQuat(), b.ToQuat()); }

// Not for a value from FromInt: the bits of -1, for one, read as a NaN.
inline bool IsFinite(const KeyValue& v) {
  return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]) && std::isfinite(v[3]);
}

}  // namespace dioramix
