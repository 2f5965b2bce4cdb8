#include "player/scene_element_probe.h"

#include <expat.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "loader/scene_file.h"

namespace dioramix {
namespace {

constexpr std::string_view kRootTags[] = {"<KLRScene", "<KLR_Scene"};
constexpr std::string_view kEndsOfName = " \t\r\n/>";
/// What is kept of one piece for the next, to see a tag that began in it.
constexpr size_t kLongestTag = std::max(kRootTags[0].size(), kRootTags[1].size());
constexpr unsigned kPieceSize = 1 << 16;
constexpr std::string_view kGzipMagic = "\x1F\x8B";

/// A tag at the very end is not counted, since what follows it is not known yet.
bool HasRootTag(std::string_view text) {
  return std::any_of(std::begin(kRootTags), std::end(kRootTags), [text](std::string_view tag) {
    for (size_t at = text.find(tag); at != text.npos; at = text.find(tag, at + 1)) {
      const size_t end = at + tag.size();
      if (end < text.size() && kEndsOfName.find(text[end]) != kEndsOfName.npos) return true;
    }
    return false;
  });
}

bool IsGzip(const FilePath& file) {
  std::array<char, kGzipMagic.size()> start{};
  std::ifstream(file.Str(), std::ios::binary).read(start.data(), start.size());
  return std::string_view(start.data(), start.size()) == kGzipMagic;
}

/// Unpacked first if it is gzip. A text that does not parse may hold one, since the loader tells its fault, unless the
/// loader passes over it unread.
bool MayHoldSceneElement(const FilePath& file) {
  const bool read = HasSceneFileName(file) || IsXmlFile(file);
  // A file that is no gzip reads as it is.
  const std::unique_ptr<gzFile_s, int (*)(gzFile)> input(gzopen(file.Str().c_str(), "rb"), gzclose);
  if (!input) return true;
  const std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreate(nullptr), XML_ParserFree);
  if (!parser) return true;

  std::array<char, kPieceSize> piece;
  std::string seen;  // The end of the last piece, and this one.
  size_t total = 0;
  for (int count; (count = gzread(input.get(), piece.data(), kPieceSize)) != 0;) {
    if (count < 0) return true;
    const std::string_view text(piece.data(), count);
    // Text in UTF-16 or UTF-32 has zero bytes among the first.
    if (total == 0 && text.find('\0') != text.npos) return true;
    total += text.size();
    if (total > kMaxDescriptionSize) return true;
    if (read && XML_Parse(parser.get(), piece.data(), count, XML_FALSE) != XML_STATUS_OK) return true;

    seen.append(text);
    if (HasRootTag(seen)) return true;
    seen.erase(0, seen.size() - std::min(seen.size(), kLongestTag));
  }
  return read && XML_Parse(parser.get(), nullptr, 0, XML_TRUE) != XML_STATUS_OK;
}

}  // namespace

SceneFileContent ProbeSceneFile(const FilePath& file) {
  const bool gzip = IsGzip(file);
  if (IsNamedCompressed(file) != gzip) return gzip ? SceneFileContent::Compressed : SceneFileContent::NotGzip;
  return MayHoldSceneElement(file) ? SceneFileContent::MayHoldScene : SceneFileContent::NoSceneElement;
}

}  // namespace dioramix
