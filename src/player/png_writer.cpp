#include "player/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <span>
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

/// What one thread needs to deflate pieces one after another, made once, so that a piece keeps no more than its own
/// bytes. Throws `std::bad_alloc` when memory runs out.
class PieceDeflater {
 public:
  explicit PieceDeflater(int32_t width)
      : rowBytes_(1 + 3 * static_cast<size_t>(width)), raw_(rowBytes_ * kRowsPerPiece + 1) {
    // With these parameters, only a want of memory can make it fail.
    if (deflateInit2(&stream_, kCompressionLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
      throw std::bad_alloc();
    }
    try {
      out_.resize(deflateBound(&stream_, static_cast<uLong>(raw_.size() - 1)) + kFlushBytes);
    } catch (const std::bad_alloc&) {
      deflateEnd(&stream_);
      throw;
    }
  }
  ~PieceDeflater() { deflateEnd(&stream_); }
  PieceDeflater(const PieceDeflater&) = delete;
  PieceDeflater& operator=(const PieceDeflater&) = delete;

  void Deflate(const WindowPixels& picture, int32_t first, bool last, Piece& piece) {
    const size_t width = static_cast<size_t>(picture.width);
    const int32_t rows = std::min(kRowsPerPiece, picture.height - first);
    for (int32_t y = 0; y < rows; ++y) {
      PackRow(&picture.data[(static_cast<size_t>(first) + y) * width], width, &raw_[rowBytes_ * y]);
    }
    piece.rawSize = rowBytes_ * static_cast<size_t>(rows);
    piece.adler = adler32(adler32(0, nullptr, 0), raw_.data(), static_cast<uInt>(piece.rawSize));

    deflateReset(&stream_);
    stream_.next_in = raw_.data();
    stream_.avail_in = static_cast<uInt>(piece.rawSize);
    stream_.next_out = out_.data();
    stream_.avail_out = static_cast<uInt>(out_.size());
    const int result = deflate(&stream_, last ? Z_FINISH : Z_SYNC_FLUSH);
    piece.failed = last ? result != Z_STREAM_END : result != Z_OK || stream_.avail_in != 0;
    piece.deflated.assign(out_.data(), out_.data() + stream_.total_out);
  }

 private:
  size_t rowBytes_;
  std::vector<uint8_t> raw_;
  std::vector<uint8_t> out_;
  z_stream stream_ = {};
};

unsigned ThreadsFor(uint32_t asked) {
  const auto threads = asked > 0 ? asked : static_cast<uint32_t>(CountAllowedProcessors());
  return std::min<unsigned>(threads, kMostThreads);
}

/// Deflates the pieces side by side, on up to `threads` threads, the caller's among them. What one thread throws, such
/// as `std::bad_alloc`, stops the others and is thrown again here once they have all ended.
std::vector<Piece> DeflatePieces(const WindowPixels& picture, unsigned threads) {
  const auto count = static_cast<size_t>((picture.height + kRowsPerPiece - 1) / kRowsPerPiece);
  std::vector<Piece> pieces(count);
  // Every thread's deflater is made here, from memory that the frame has given back: made on a helper, it would come
  // from memory of the helper's own, which the system has to make ready page by page. Helpers that memory is not
  // found for leave their share to the others.
  std::vector<std::unique_ptr<PieceDeflater>> deflaters;
  const size_t wanted = std::min<size_t>(threads, count);
  deflaters.reserve(wanted);
  while (deflaters.size() < wanted) {
    try {
      deflaters.push_back(std::make_unique<PieceDeflater>(picture.width));
    } catch (const std::bad_alloc&) {
      if (deflaters.empty()) throw;
      break;
    }
  }
  std::atomic<size_t> next = 0;
  std::mutex failureLock;
  std::exception_ptr failure;
  const auto work = [&](PieceDeflater& deflater) noexcept {
    try {
      for (size_t i; (i = next.fetch_add(1)) < count;) {
        deflater.Deflate(picture, static_cast<int32_t>(i) * kRowsPerPiece, i + 1 == count, pieces[i]);
      }
    } catch (...) {
      next = count;
      const std::lock_guard lock(failureLock);
      if (!failure) failure = std::current_exception();
    }
  };
  if (!deflaters.empty()) {
    std::vector<std::jthread> helpers;
    helpers.reserve(deflaters.size() - 1);
    for (size_t i = 1; i < deflaters.size(); ++i) {
      // A helper that cannot be started leaves its share to the others.
      try {
        helpers.emplace_back(work, std::ref(*deflaters[i]));
      } catch (const std::system_error&) {
        break;
      } catch (const std::bad_alloc&) {
        break;
      }
    }
    work(*deflaters[0]);
  }
  if (failure) std::rethrow_exception(failure);
  return pieces;
}

/// The picture's rows as one zlib stream: a header, the pieces one after another, and the checksum of them all.
struct RowStream {
  std::vector<Piece> pieces;
  uint8_t checksum[4] = {};
  size_t size = 0;
  bool failed = false;

  /// The parts of the stream in order, which `WriteFile` can walk without a destructor.
  std::vector<std::span<const uint8_t>> Parts() const {
    std::vector<std::span<const uint8_t>> parts = {kStreamHeader};
    for (const Piece& piece : pieces) parts.emplace_back(piece.deflated);
    parts.emplace_back(checksum);
    return parts;
  }
};

RowStream Compress(const WindowPixels& picture, unsigned threads) {
  RowStream rows = {.pieces = DeflatePieces(picture, threads),
                    .size = sizeof kStreamHeader + sizeof RowStream::checksum};
  uLong adler = adler32(0, nullptr, 0);
  for (const Piece& piece : rows.pieces) {
    rows.failed = rows.failed || piece.failed;
    rows.size += piece.deflated.size();
    adler = adler32_combine(adler, piece.adler, static_cast<z_off_t>(piece.rawSize));
  }
  // Big-endian, as zlib writes it.
  for (size_t i = 0; i < std::size(rows.checksum); ++i) {
    rows.checksum[i] = static_cast<uint8_t>(adler >> 8 * (std::size(rows.checksum) - 1 - i));
  }
  return rows;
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

/// Writes the stream of `size` bytes in chunks of `kBytesPerChunk`, which reach across the parts as they fall.
void WriteRows(png_structp png, std::span<const std::span<const uint8_t>> parts, size_t size) {
  static constexpr png_byte kData[] = "IDAT";
  const std::span<const uint8_t>* part = parts.data();
  size_t at = 0;
  for (size_t left = size; left > 0;) {
    const size_t chunk = std::min(kBytesPerChunk, left);
    png_write_chunk_start(png, kData, static_cast<png_uint_32>(chunk));
    for (size_t written = 0; written < chunk;) {
      if (at == part->size()) {
        ++part;
        at = 0;
        continue;
      }
      const size_t bytes = std::min(chunk - written, part->size() - at);
      png_write_chunk_data(png, part->data() + at, bytes);
      at += bytes;
      written += bytes;
    }
    png_write_chunk_end(png);
    left -= chunk;
  }
}

/// Writes the file around the deflated rows, which go in as they are. Answers false after OnError has said why.
/// Nothing here may need a destructor, since an error jumps out of it.
bool WriteFile(png_structp png, png_infop info, std::FILE* file, const WindowPixels& picture,
               std::span<const std::span<const uint8_t>> parts, size_t size) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  WriteRows(png, parts, size);
  static constexpr png_byte kEnd[] = "IEND";
  png_write_chunk(png, kEnd, nullptr, 0);
  png_write_flush(png);
  return true;
}

}  // namespace

std::string WritePng(const std::string& path, const WindowPixels& picture, uint32_t threads) {
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.data.size() < static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height)) {
    return "the picture is empty";
  }
  // The file is opened only once the rows are packed, so that running out of memory leaves an older one as it was.
  RowStream rows;
  std::vector<std::span<const uint8_t>> parts;
  try {
    rows = Compress(picture, ThreadsFor(threads));
    parts = rows.Parts();
  } catch (const std::bad_alloc&) {
    return "out of memory";
  }
  if (rows.failed) return "the rows cannot be packed";

  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return std::strerror(errno);
  WriteState state;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  const bool written = info && WriteFile(png, info, file, picture, parts, rows.size);
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  const bool flushed = written && std::fflush(file) == 0;
  const int error = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written) return *state.message ? state.message : "out of memory";
  if (!flushed) return std::strerror(error);
  return closed ? "" : std::strerror(errno);
}

}  // namespace dioramix
