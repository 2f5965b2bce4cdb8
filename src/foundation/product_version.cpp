#include "foundation/product_version.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "foundation/file.h"
#include "foundation/text_scan.h"

namespace dioramix {
namespace {

/// All zeros from where the file ends. Every load of a scene asks for the host's version, so only what is needed of the
/// module is read.
template <class Record>
Record RecordAt(const FileDescriptor& image, uint64_t offset) {
  Record record{};
  return pread(image.Get(), &record, sizeof record, static_cast<off_t>(offset)) > 0 ? record : Record{};
}

/// Cut to a length that holds any section name or version of interest.
String TextAt(const FileDescriptor& image, uint64_t offset) {
  const auto text = RecordAt<std::array<char, 64>>(image, offset);
  return std::string_view(text.data(), text.size());
}

String FindVersionStamp(const FileDescriptor& image) {
  const auto header = RecordAt<Elf64_Ehdr>(image, 0);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) return {};
  const auto sectionAt = [&](size_t index) {
    return RecordAt<Elf64_Shdr>(image, header.e_shoff + index * sizeof(Elf64_Shdr));
  };
  const uint64_t names = sectionAt(header.e_shstrndx).sh_offset;
  for (size_t i = 0; i < header.e_shnum; ++i) {
    const Elf64_Shdr section = sectionAt(i);
    if (TextAt(image, names + section.sh_name) == ".product_version") return TextAt(image, section.sh_offset);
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
    text.remove_prefix(std::min(part.size() + 1, text.size()));
  }
  return version;
}

uint32_t GetFileProductVersion(const FilePath& file) {
  FileDescriptor image;
  return image.Open(file, O_RDONLY) ? ParsePackedVersion(FindVersionStamp(image)) : 0;
}

}  // namespace dioramix
