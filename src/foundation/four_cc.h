#pragma once

#include <cstddef>
#include <cstdint>

namespace dioramix {

/// A four-character code: the id of a property, type, command or message. The first character is in the top byte.
using FourCC = uint32_t;

/// "loc_"_cc. A shorter code is right-aligned: "ET"_cc is 0x00004554.
constexpr FourCC operator""_cc(const char* text, size_t length) {
  FourCC code = 0;
  for (size_t i = 0; i < length; ++i) code = code << 8 | static_cast<unsigned char>(text[i]);
  return code;
}

}  // namespace dioramix
