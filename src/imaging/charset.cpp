/*
 * Turns text of uncertain encoding into UTF-32, strictest reading first. DecodeText tries UTF-8,
 * and one malformed sequence anywhere in the text sends all of it through iconv from a code page
 * instead. When iconv has no converter, each byte becomes the character of the same number. One
 * table serves both lookups, name to charset and charset to code page.
 */
#include "imaging/charset.h"

#include <iconv.h>

#include <bit>
#include <cerrno>
#include <optional>

#include "foundation/text_scan.h"

namespace dioramix {
namespace {

struct Language {
  std::string_view name;
  Charset charset;
  const char* codePage;
};

constexpr Language kLanguages[] = {
    {"Japanese", Charset::Japanese, "CP932"},
    {"ChineseSimplified", Charset::ChineseSimplified, "CP936"},
    {"Korean", Charset::Korean, "CP949"},
    {"ChineseTraditional", Charset::ChineseTraditional, "CP950"},
    {"EasternEuropean", Charset::EasternEuropean, "CP1250"},
    {"Russian", Charset::Russian, "CP1251"},
    {"Greek", Charset::Greek, "CP1253"},
    {"Turkish", Charset::Turkish, "CP1254"},
    {"Baltic", Charset::Baltic, "CP1257"},
};

constexpr char32_t kReplacementCharacter = 0xFFFD;

const char* CodePageOf(Charset charset) {
  for (const Language& language : kLanguages) {
    if (language.charset == charset) return language.codePage;
  }
  // Ansi has no row in the table, so it ends here, as do unknown numbers.
  return "CP1252";
}

/// Removes one UTF-8 sequence from the front of `text`, which is not empty.
std::optional<char32_t> TakeUtf8(std::string_view& text) {
  constexpr char32_t kSmallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
  const auto lead = static_cast<uint8_t>(text[0]);
  // The count of leading ones is the length of the sequence, except that 0 means a single ASCII
  // byte. A count of 1 marks a stray continuation byte.
  const auto ones = static_cast<size_t>(std::countl_one(lead));
  if (ones == 1 || ones > 4 || ones > text.size()) return std::nullopt;

  char32_t character = lead & 0x7F >> ones;
  for (size_t i = 1; i < ones; ++i) {
    if (!ContinuesUtf8(text[i])) return std::nullopt;
    character = character << 6 | (text[i] & 0x3F);
  }
  const bool surrogate = character >= 0xD800 && character <= 0xDFFF;
  // Overlong forms fail here, such as C0 80, which decodes to 0 although two-byte sequences start
  // at 0x80.
  if (character < kSmallestOfLength[ones] || character > 0x10FFFF || surrogate) return std::nullopt;
  text.remove_prefix(ones == 0 ? 1 : ones);
  return character;
}

std::optional<std::u32string> DecodeUtf8(std::string_view text, size_t maxBytes) {
  std::u32string characters;
  for (std::string_view rest = text; !rest.empty();) {
    const std::optional<char32_t> character = TakeUtf8(rest);
    if (!character) return std::nullopt;
    // Characters past the limit are still decoded, since an error there also rules out UTF-8. One
    // that straddles the limit is left out: a two-byte character at offset 1 ends at 3, so a limit
    // of 2 drops it.
    if (text.size() - rest.size() <= maxBytes) characters += *character;
  }
  return characters;
}

std::u32string DecodeLatin1(std::string_view text) {
  std::u32string characters;
  for (const char byte : text) characters += static_cast<uint8_t>(byte);
  return characters;
}

std::u32string DecodeCodePage(std::string_view text, const char* codePage) {
  static_assert(sizeof(wchar_t) == sizeof(char32_t));
  const iconv_t converter = iconv_open("WCHAR_T", codePage);
  if (reinterpret_cast<intptr_t>(converter) == -1) return DecodeLatin1(text);

  std::u32string characters(text.size(), kReplacementCharacter);
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char* out = reinterpret_cast<char*>(characters.data());
  size_t outLeft = characters.size() * sizeof(char32_t);
  // Any other error is half a character at the end, which is dropped.
  while (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) && errno == EILSEQ && inLeft > 0) {
    // Skips the bad byte and one output slot, which keeps the U+FFFD it was filled with.
    ++in;
    --inLeft;
    out += sizeof(char32_t);
    outLeft -= sizeof(char32_t);
  }
  iconv_close(converter);
  // Double-byte characters need fewer slots than bytes: four bytes that make two characters leave
  // 8 bytes of output unused, so 4 - 2 = 2 slots stay.
  characters.resize(characters.size() - outLeft / sizeof(char32_t));
  return characters;
}

}  // namespace

Charset CharsetFromName(std::string_view name) {
  for (const Language& language : kLanguages) {
    if (language.name == name) return language.charset;
  }
  return Charset::Ansi;
}

std::u32string DecodeText(std::string_view text, Charset charset, size_t maxBytes) {
  if (std::optional<std::u32string> characters = DecodeUtf8(text, maxBytes)) return *std::move(characters);
  return DecodeCodePage(text.substr(0, maxBytes), CodePageOf(charset));
}

}  // namespace dioramix
