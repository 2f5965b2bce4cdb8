#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

#include "foundation/four_cc.h"
#include "foundation/matrix34.h"
#include "foundation/point.h"
#include "foundation/quat.h"
#include "foundation/rect.h"
#include "foundation/string.h"

namespace dioramix {

class IUnknown;
struct SurfaceDesc;

using PropertyTypeCode = FourCC;

namespace property_type {

inline constexpr PropertyTypeCode kNone = 0;
inline constexpr PropertyTypeCode kBool = "bool"_cc;
inline constexpr PropertyTypeCode kChar = "char"_cc;
inline constexpr PropertyTypeCode kInt = "it32"_cc;
inline constexpr PropertyTypeCode kUint = "ui32"_cc;
inline constexpr PropertyTypeCode kReal = "real"_cc;
inline constexpr PropertyTypeCode kPoint2 = "2dpt"_cc;
inline constexpr PropertyTypeCode kPoint3 = "3dpt"_cc;
inline constexpr PropertyTypeCode kIntRect = "4int"_cc;
inline constexpr PropertyTypeCode kRect = "rect"_cc;
inline constexpr PropertyTypeCode kQuat = "quat"_cc;
inline constexpr PropertyTypeCode kMatrix = "mx34"_cc;
inline constexpr PropertyTypeCode kText = "str_"_cc;
inline constexpr PropertyTypeCode kPath = "path"_cc;
inline constexpr PropertyTypeCode kPointer = "ptr_"_cc;
inline constexpr PropertyTypeCode kObject = "unkn"_cc;  ///< A borrowed `IUnknown*`.
inline constexpr PropertyTypeCode kBitmap = "pixb"_cc;  ///< A SurfaceDesc.
inline constexpr PropertyTypeCode kArray = "mult"_cc;
inline constexpr PropertyTypeCode kCommand = "cmnd"_cc;

}  // namespace property_type

/// The answer for an id past the end of a list, and for the type of an id that a PropertyStore lacks.
inline constexpr FourCC kNoProperty = 0xFFFFFFFF;

constexpr bool IsTextType(PropertyTypeCode type) {
  return type == property_type::kText || type == property_type::kPath;
}

/// The bytes of these types are followed as pointers, so they must never come from a value of another type.
constexpr bool HoldsAddress(PropertyTypeCode type) {
  return type == property_type::kObject || type == property_type::kPointer || type == property_type::kBitmap;
}

/// `sizeof(SurfaceDesc)`, which a later layer defines and checks against this.
inline constexpr int32_t kSurfaceDescSize = 56;

/// In bytes; -1 for a type without a fixed size.
int32_t SizeOfType(PropertyTypeCode type);

/// The type code of the C++ type T.
template <class T>
constexpr PropertyTypeCode TypeCodeOf() {
  using namespace property_type;
  if (std::same_as<T, bool>) return kBool;
  if (std::same_as<T, char>) return kChar;
  if (std::same_as<T, int32_t>) return kInt;
  if (std::same_as<T, uint32_t>) return kUint;
  if (std::same_as<T, float>) return kReal;
  if (std::same_as<T, Point2>) return kPoint2;
  if (std::same_as<T, Point3>) return kPoint3;
  if (std::same_as<T, Rect>) return kIntRect;
  if (std::same_as<T, FloatRect>) return kRect;
  if (std::same_as<T, Quat>) return kQuat;
  if (std::same_as<T, Matrix34>) return kMatrix;
  if (std::same_as<T, String>) return kText;
  if (std::same_as<T, IUnknown*>) return kObject;
  if (std::same_as<T, SurfaceDesc>) return kBitmap;
  return std::is_pointer_v<T> ? kPointer : kNone;
}

// ---- Values as bytes, the form in which they pass between objects that know nothing of each other

using Bytes = std::span<std::byte>;
using ConstBytes = std::span<const std::byte>;

template <class T>
requires std::is_trivially_copyable_v<T> ConstBytes BytesOf(const T& value) {
  return std::as_bytes(std::span(&value, 1));
}

template <class T>
requires std::is_trivially_copyable_v<T> Bytes WritableBytesOf(T& value) {
  return std::as_writable_bytes(std::span(&value, 1));
}

inline ConstBytes BytesOfText(std::string_view text) { return std::as_bytes(std::span(text)); }

/// Nothing unless the size is exactly that of T.
template <class T>
std::optional<T> ReadValue(ConstBytes bytes) {
  if (bytes.size() != sizeof(T)) return std::nullopt;
  if constexpr (std::same_as<T, bool>) return bytes[0] != std::byte{0};
  T value;
  std::memcpy(static_cast<void*>(&value), bytes.data(), sizeof(T));
  return value;
}

/// False, writing nothing, unless the size is exactly that of T.
template <class T>
bool WriteValue(const T& value, Bytes bytes) {
  if (bytes.size() != sizeof(T)) return false;
  std::memcpy(bytes.data(), &value, sizeof(T));
  return true;
}

/// The characters up to the first zero, or all of them.
std::string_view ReadText(ConstBytes bytes);

/// Writes the text and a terminating zero; false, writing nothing, if they do not fit.
bool WriteText(std::string_view text, Bytes bytes);

}  // namespace dioramix
