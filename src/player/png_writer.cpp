#include "player/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "foundation/cpu.h"

namespace dioramix {
namespace {

// Pictures are mostly flat runs, which the fastest level packs almost as tightly as the slower ones.
constexpr int kCompressionLevel = 1;
/// The rows are packed in pieces of this many, side by side. The file does not depend on how many threads there are.
constexpr int32_t kRowsPerPiece = 32;
constexpr unsigned kMostThreads = 8;
constexpr size_t kBytesPerChunk = size_t{1} << 20;
/// The zlib header for a window of 32 KiB at the fastest level; its check bits make it a multiple of 31.
constexpr uint8_t kStreamHeader[] = {0x78, 0x01};
/// What a sync flush adds beyond the bound that zlib gives for a whole stream.
constexpr size_t kFlushBytes = 16;

/// Turns one row of 0x00RRGGBB pixels into the file's filter byte (none) and red, green, blue bytes. Each pixel is
/// stored as four bytes, the last of which the next pixel overwrites, so `bytes` holds two bytes more than three for
/// each pixel.
void PackRow(const uint32_t* pixels, size_t count, uint8_t* bytes) {
  static_assert(std::endian::native == std::endian::little);
  *bytes++ = 0;
  for (size_t i = 0; i < count; ++i, bytes += 3) {
    const uint32_t redFirst = __builtin_bswap32(pixels[i]) >> 8;
    std::memcpy(bytes, &redFirst, sizeof redFirst);
  }
}

/// A piece of the picture's rows, deflated on its own. All but the last end on a byte with a block left open, so that
/// the pieces one after another make one stream.
struct Piece {
  std::vector<uint8_t> deflated;
  uLong adler = 0;
  size_t rawSize = 0;
  bool failed = false;
};

void Deflate(const WindowPixels& picture, int32_t first, bool last, Piece& piece) {
  const size_t width = static_cast<size_t>(picture.width);
  const size_t rowBytes = 1 + 3 * width;
  const int32_t rows = std::min(kRowsPerPiece, picture.height - first);
  std::vector<uint8_t> raw(rowBytes * static_cast<size_t>(rows) + 1);
  for (int32_t y = 0; y < rows; ++y) {
    PackRow(&picture.data[(static_cast<size_t>(first) + y) * width], width, &raw[rowBytes * y]);
  }
  piece.rawSize = raw.size() - 1;
  piece.adler = adler32(adler32(0, nullptr, 0), raw.data(), static_cast<uInt>(piece.rawSize));

  z_stream stream = {};
  if (deflateInit2(&stream, kCompressionLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    piece.failed = true;
    return;
  }
  piece.deflated.resize(deflateBound(&stream, static_cast<uLong>(piece.rawSize)) + kFlushBytes);
  stream.next_in = raw.data();
  stream.avail_in = static_cast<uInt>(piece.rawSize);
  stream.next_out = piece.deflated.data();
  stream.avail_out = static_cast<uInt>(piece.deflated.size());
  const int result = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
  piece.failed = last ? result != Z_STREAM_END : result != Z_OK || stream.avail_in != 0;
  piece.deflated.resize(stream.total_out);
  deflateEnd(&stream);
}

unsigned ThreadsFor(uint32_t asked) {
  const auto threads = asked > 0 ? asked : static_cast<uint32_t>(CountAllowedProcessors());
  return std::min<unsigned>(threads, kMostThreads);
}

/// Deflates the pieces side by side, on up to `threads` threads, the caller's among them.
std::vector<Piece> DeflatePieces(const WindowPixels& picture, unsigned threads) {
  const auto count = static_cast<size_t>((picture.height + kRowsPerPiece - 1) / kRowsPerPiece);
  std::vector<Piece> pieces(count);
  std::atomic<size_t> next = 0;
  const auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < count;) {
      Deflate(picture, static_cast<int32_t>(i) * kRowsPerPiece, i + 1 == count, pieces[i]);
    }
  };
  std::vector<std::thread> helpers;
  for (unsigned i = 1; i < std::min<size_t>(threads, count); ++i) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  work();
  for (std::thread& helper : helpers) helper.join();
  return pieces;
}

struct WriteState {
  char message[128] = "";
};

void OnError(png_structp png, png_const_charp message) {
  auto* state = static_cast<WriteState*>(png_get_error_ptr(png));
  std::snprintf(state->message, sizeof state->message, "%s", message);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

/// Writes the file around the deflated rows, which go in as they are. Answers false after OnError has said why.
/// Nothing here may need a destructor, since an error jumps out of it.
bool WriteFile(png_structp png, png_infop info, std::FILE* file, const WindowPixels& picture,
               const std::vector<uint8_t>& rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  static constexpr png_byte kData[] = "IDAT", kEnd[] = "IEND";
  for (size_t at = 0; at < rows.size(); at += kBytesPerChunk) {
    png_write_chunk(png, kData, rows.data() + at, std::min(kBytesPerChunk, rows.size() - at));
  }
  png_write_chunk(png, kEnd, nullptr, 0);
  png_write_flush(png);
  return true;
}

/// The stream of the picture's rows: a zlib header, the pieces one after another, and the checksum of them all.
std::vector<uint8_t> Compress(const WindowPixels& picture, unsigned threads, bool& failed) {
  std::vector<Piece> pieces = DeflatePieces(picture, threads);
  std::vector<uint8_t> stream = {kStreamHeader[0], kStreamHeader[1]};
  uLong adler = adler32(0, nullptr, 0);
  for (const Piece& piece : pieces) {
    failed = failed || piece.failed;
    stream.insert(stream.end(), piece.deflated.begin(), piece.deflated.end());
    adler = adler32_combine(adler, piece.adler, static_cast<z_off_t>(piece.rawSize));
  }
  for (int shift = 24; shift >= 0; shift -= 8) stream.push_back(static_cast<uint8_t>(adler >> shift));
  return stream;
}

}  // namespace

std::string WritePng(const std::string& path, const WindowPixels& picture, uint32_t threads) {
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.data.size() < static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height)) {
    return "the picture is empty";
  }
  bool failed = false;
  const std::vector<uint8_t> rows = Compress(picture, ThreadsFor(threads), failed);
  if (failed) return "out of memory";

  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return std::strerror(errno);
  WriteState state;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  const bool written = info && WriteFile(png, info, file, picture, rows);
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  const bool flushed = written && std::fflush(file) == 0;
  const int error = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written) return *state.message ? state.message : "out of memory";
  if (!flushed) return std::strerror(error);
  return closed ? "" : std::strerror(errno);
}

}  // namespace dioramix
