#include "outside/klz/klz_decompressor.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <memory>

#include "component/component_object.h"

namespace dioramix {
namespace {

using GzipFile = std::unique_ptr<gzFile_s, int (*)(gzFile)>;
using Outcome = ISceneDecompressor::Outcome;

/// The file is unpacked in pieces of this many bytes.
constexpr size_t kPieceSize = size_t{1} << 16;

/// Whether the stream has been read to its end and its checksum holds. Reading alone does not report a truncated one.
bool EndedCleanly(gzFile file) {
  char extra = 0;
  if (gzread(file, &extra, 1) != 0) return false;
  int error = Z_OK;
  gzerror(file, &error);
  return error == Z_OK;
}

/// The length that the last member of the file states, modulo 4 GiB. Only a guess: the file may say anything.
size_t StatedSize(const FilePath& path) {
  std::ifstream file(path.Str(), std::ios::binary);
  std::array<unsigned char, 4> bytes{};
  if (!file.seekg(-static_cast<std::streamoff>(bytes.size()), std::ios::end) ||
      !file.read(reinterpret_cast<char*>(bytes.data()), bytes.size())) {
    return 0;
  }
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

class KlzDecompressor : public Implements<KlzDecompressor, ISceneDecompressor> {
 public:
  Outcome Decompress(const FilePath& path, size_t maxSize, std::string& document) override {
    document.clear();
    const GzipFile file(gzopen(path.GetText(), "rbe"), gzclose);
    if (!file || gzdirect(file.get())) return Outcome::Damaged;

    std::string text;
    text.reserve(std::min(StatedSize(path), maxSize));
    std::array<char, kPieceSize> scratch;
    for (int count = 0; (count = gzread(file.get(), scratch.data(), scratch.size())) > 0;) {
      if (static_cast<size_t>(count) > maxSize - text.size()) return Outcome::TooLarge;
      text.append(scratch.data(), count);
    }
    if (!EndedCleanly(file.get())) return Outcome::Damaged;
    document = std::move(text);
    return Outcome::Unpacked;
  }
};

}  // namespace

ResultCode CreateKlzDecompressor(void** out) { return CreateObject<KlzDecompressor>(out); }

}  // namespace dioramix
