#include "player/scene_element_probe.h"

#include <zlib.h>

#include <algorithm>
#include <array>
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

}  // namespace

bool MayHoldSceneElement(const FilePath& file) {
  // A file that is no gzip reads as it is.
  const std::unique_ptr<gzFile_s, int (*)(gzFile)> input(gzopen(file.Str().c_str(), "rb"), gzclose);
  if (!input) return true;

  std::array<char, kPieceSize> piece;
  std::string text;
  size_t total = 0;
  for (int count; (count = gzread(input.get(), piece.data(), kPieceSize)) != 0;) {
    if (count < 0) return true;
    const std::string_view read(piece.data(), count);
    // Text in UTF-16 or UTF-32 has zero bytes among the first.
    if (total == 0 && read.find('\0') != read.npos) return true;
    total += read.size();
    if (total > kMaxDescriptionSize) return true;

    text.append(read);
    if (HasRootTag(text)) return true;
    text.erase(0, text.size() - std::min(text.size(), kLongestTag));
  }
  return false;
}

}  // namespace dioramix
