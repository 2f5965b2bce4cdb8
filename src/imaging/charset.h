#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dioramix {

/// Says which code page a text is in, when it is not UTF-8. Scenes store the numbers; unknown ones read as `Ansi`.
enum class Charset : uint32_t {
  Ansi = 0,
  Japanese = 128,
  Korean = 129,
  ChineseSimplified = 134,
  ChineseTraditional = 136,
  Greek = 161,
  Turkish = 162,
  Baltic = 186,
  Russian = 204,
  EasternEuropean = 238,
};

/// The character set of a language name, spelled exactly as its enumerator; `Charset::Ansi` for any other name.
Charset CharsetFromName(std::string_view name);

/// The whole characters within the first `maxBytes` of `text`. Valid UTF-8 is taken as such, anything else by the code
/// page of `charset`; bytes that mean nothing there become U+FFFD.
std::u32string DecodeText(std::string_view text, Charset charset, size_t maxBytes = std::string_view::npos);

}  // namespace dioramix
