#include "outside/klz/klz_decompressor.h"

#include <zlib.h>

#include <array>
#include <memory>
#include <optional>

#include "component/component_object.h"

namespace dioramix {
namespace {

using GzipFile = std::unique_ptr<gzFile_s, int (*)(gzFile)>;

/// Whether the stream has been read to its end and its checksum holds. Reading alone does not report a truncated one.
bool EndedCleanly(gzFile file) {
  char extra = 0;
  if (gzread(file, &extra, 1) != 0) return false;
  int error = Z_OK;
  gzerror(file, &error);
  return error == Z_OK;
}

/// Found by a dry run, so that a small file that claims gigabytes costs no memory.
std::optional<size_t> MeasureExpandedSize(gzFile file) {
  std::array<char, 1 << 16> scratch;
  size_t size = 0;
  for (int count = 0; (count = gzread(file, scratch.data(), scratch.size())) > 0;) {
    size += static_cast<size_t>(count);
    if (size > kMaxKlzDocumentSize) return std::nullopt;
  }
  return EndedCleanly(file) ? std::optional(size) : std::nullopt;
}

class KlzDecompressor : public Implements<KlzDecompressor, ISceneDecompressor> {
 public:
  bool Decompress(const FilePath& path, std::string& document) override {
    document.clear();
    const GzipFile file(gzopen(path.GetText(), "rbe"), gzclose);
    if (!file || gzdirect(file.get())) return false;

    const std::optional<size_t> size = MeasureExpandedSize(file.get());
    if (!size || gzrewind(file.get()) != 0) return false;

    std::string text(*size, '\0');
    if (gzfread(text.data(), 1, text.size(), file.get()) != text.size() || !EndedCleanly(file.get())) return false;
    document = std::move(text);
    return true;
  }
};

}  // namespace

ResultCode CreateKlzDecompressor(void** out) { return CreateObject<KlzDecompressor>(out); }

}  // namespace dioramix
