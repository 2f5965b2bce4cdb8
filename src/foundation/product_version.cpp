#include "foundation/product_version.h"

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/file.h"
#include "foundation/text_scan.h"

namespace dioramix {
namespace {

/// Whatever of `image` lies at or after `offset`.
std::string_view From(std::string_view image, uint64_t offset) { return image.substr(std::min(offset, image.size())); }

std::string_view TextAt(std::string_view image, uint64_t offset) {
  const std::string_view tail = From(image, offset);
  return tail.substr(0, tail.find('\0'));
}

/// All zeros when the record does not lie wholly in `image`.
template <class Record>
Record RecordAt(std::string_view image, uint64_t offset) {
  Record record{};
  if (From(image, offset).size() >= sizeof record) std::memcpy(&record, image.data() + offset, sizeof record);
  return record;
}

std::string_view FindVersionStamp(std::string_view image) {
  const auto header = RecordAt<Elf64_Ehdr>(image, 0);
  if (!image.starts_with(ELFMAG) || header.e_ident[EI_CLASS] != ELFCLASS64) return {};
  const auto section = [&](size_t index) {
    return RecordAt<Elf64_Shdr>(From(image, header.e_shoff), index * sizeof(Elf64_Shdr));
  };
  const std::string_view names = From(image, section(header.e_shstrndx).sh_offset);
  for (size_t i = 0; i < header.e_shnum; ++i) {
    if (TextAt(names, section(i).sh_name) == ".product_version") return TextAt(image, section(i).sh_offset);
  }
  return {};
}

}  // namespace

uint32_t ParsePackedVersion(std::string_view text) {
  constexpr int kParts = 4;
  constexpr size_t kLongestPart = 5;
  uint32_t version = 0;
  for (int i = 0; i < kParts && !text.empty(); ++i) {
    version <<= 8;
    const std::string_view part = text.substr(0, text.find_first_of(",."));
    if (part.size() > kLongestPart) break;
    uint32_t value = 0;
    ParseUInt(part, value);
    version |= value & 0xFF;
    text = From(text, part.size() + 1);
  }
  return version;
}

uint32_t GetFileProductVersion(const FilePath& file) {
  std::string image;
  return Succeeded(ReadWholeFile(file, image)) ? ParsePackedVersion(FindVersionStamp(image)) : 0;
}

}  // namespace dioramix
