// The input is a compressed scene if it starts like one. Else it is a JPEG file, for each use that a picture has.

#include <zlib.h>

#include "mutator.h"
#include "sandbox.h"

using namespace dioramix::fuzz;

namespace {

constexpr int kGzipWindowBits = 16 + MAX_WBITS;
constexpr size_t kMaxTextSize = 1 << 14;

bool IsGzip(std::string_view bytes) { return bytes.starts_with("\x1F\x8B"); }

/// As much as comes out of one step of `code`.
std::string Run(z_stream& stream, int (*code)(z_stream*, int), int (*end)(z_stream*), std::string input) {
  std::string output(kMaxTextSize, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(input.data());
  stream.avail_in = static_cast<uInt>(input.size());
  stream.next_out = reinterpret_cast<Bytef*>(output.data());
  stream.avail_out = static_cast<uInt>(output.size());
  code(&stream, Z_FINISH);
  output.resize(stream.total_out);
  end(&stream);
  return output;
}

/// Changed bytes hardly ever pass the checksum.
void MutateCompressedXml(Mutator& mutator, std::string& bytes) {
  z_stream stream{};
  inflateInit2(&stream, kGzipWindowBits);
  std::string text = Run(stream, inflate, inflateEnd, bytes);
  MutateXml(mutator, text);
  deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, kGzipWindowBits, MAX_MEM_LEVEL, Z_DEFAULT_STRATEGY);
  bytes = Run(stream, deflate, deflateEnd, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const bool isScene = IsGzip(AsText(data, size));
  PutFile(isScene ? "input.klz" : "input.jpg", AsText(data, size));
  Play(isScene ? "input.klz" : "picture_viewer.klx", "@wait 0.5");
  return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
  // Seldom, since scene_fuzzer has the descriptions and their coverage would crowd the pictures out.
  const bool changesText = IsGzip(AsText(data, size)) && Mutator(seed / 16).OneIn(16);
  return changesText ? MutateInput(data, size, maxSize, seed, MutateCompressedXml)
                     : LLVMFuzzerMutate(data, size, maxSize);
}
