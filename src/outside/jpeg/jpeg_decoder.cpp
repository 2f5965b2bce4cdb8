/*
 * Decodes JPEG data through libjpeg into a surface that the caller's allocator provides. Decode
 * works in two guarded stages, first the header, which gives the size to allocate, then the rows.
 * A library error jumps back to the Guard in progress, which turns it into a DamagedFile
 * exception. Warnings count as errors too, apart from a few harmless ones.
 */
#include "outside/jpeg/jpeg_decoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <span>

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "imaging/pixel_math.h"

namespace dioramix {
namespace {

// Each scan of a progressive file costs a pass over the picture, however few bytes it has.
constexpr int kMaxScans = 200;

// Faults of real encoders that leave the picture whole.
constexpr int kHarmlessWarnings[] = {JWRN_ADOBE_XFORM, JWRN_EXTRANEOUS_DATA, JWRN_JFIF_MAJOR, JWRN_NOT_SEQUENTIAL};

/// Files store their inks inverted: 255 is none.
void ConvertInksToColors(std::span<uint32_t> row) {
  for (uint32_t& pixel : row) {
    const uint32_t light = pixel >> 24;
    // The fourth byte holds the inverted black, so it scales the other three: a channel of 128
    // under a light of 128 gives 128 * 128 / 255 = 64.
    const auto channel = [&](int shift) { return (pixel >> shift & 0xFF) * light / 255; };
    pixel = kAlphaMask | PackRgb(channel(0), channel(8), channel(16));
  }
}

class Decompressor {
 public:
  // The error handlers must be in place before the first library call, since creating the
  // decompressor can itself fail.
  Decompressor() {
    info_.err = jpeg_std_error(&errors_);
    info_.client_data = this;
    errors_.error_exit = OnError;
    errors_.emit_message = OnMessage;
    progress_.progress_monitor = OnProgress;
  }
  ~Decompressor() { jpeg_destroy_decompress(&info_); }

  void Decode(std::string_view file, const PictureAllocator& allocate) {
    Guard([&] {
      jpeg_create_decompress(&info_);
      // Creation clears the structure except for `err` and `client_data`, so the progress monitor
      // can only be attached after it.
      info_.progress = &progress_;
      jpeg_mem_src(&info_, reinterpret_cast<const unsigned char*>(file.data()), file.size());
      jpeg_read_header(&info_, TRUE);
    });
    // Allocation stays outside Guard because it runs C++ code that a jump must not cut through.
    const SurfaceDesc& surface = AllocatePicture(allocate, info_.image_width, info_.image_height, file.size());
    Guard([&] { ReadRows(surface); });
  }

 private:
  /// The library leaves a failing call by a jump, so `calls` must hold nothing that has a destructor.
  template <class Calls>
  void Guard(Calls calls) {
    // The first return of setjmp is 0 and runs the calls; after OnError it returns again with 1,
    // and the message is built from what the library left in `info_`.
    if (setjmp(escape_) == 0) return calls();
    char message[JMSG_LENGTH_MAX];
    errors_.format_message(reinterpret_cast<j_common_ptr>(&info_), message);
    throw DamagedFile(message);
  }

  void ReadRows(const SurfaceDesc& surface) {
    const bool inks = info_.jpeg_color_space == JCS_CMYK || info_.jpeg_color_space == JCS_YCCK;
    // The library can turn YCCK into CMYK but not into RGB, so ink pictures are read as CMYK. Both
    // output formats take four bytes per pixel, which lets a row be converted in place.
    info_.out_color_space = inks ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_start_decompress(&info_);
    for (int32_t y = 0; y < static_cast<int32_t>(info_.output_height); ++y) {
      JSAMPROW row = surface.Row(y);
      jpeg_read_scanlines(&info_, &row, 1);
      if (inks) ConvertInksToColors({surface.Row<uint32_t>(y), info_.output_width});
    }
  }

  static Decompressor& Of(j_common_ptr info) { return *static_cast<Decompressor*>(info->client_data); }

  [[noreturn]] static void OnError(j_common_ptr info) { std::longjmp(Of(info).escape_, 1); }

  static void OnMessage(j_common_ptr info, int level) {
    const bool isWarning = level < 0;
    // Negative levels are warnings, the others mere traces. Left alone, the library would carry on
    // after a warning and fill in for missing data.
    if (isWarning && std::count(std::begin(kHarmlessWarnings), std::end(kHarmlessWarnings), info->err->msg_code) == 0) {
      OnError(info);
    }
  }

  static void OnProgress(j_common_ptr info) {
    if (Of(info).info_.input_scan_number > kMaxScans) ERREXIT1(info, JERR_BAD_SCAN_SCRIPT, kMaxScans);
  }

  jpeg_decompress_struct info_{};
  jpeg_error_mgr errors_{};
  jpeg_progress_mgr progress_{};
  std::jmp_buf escape_{};
};

}  // namespace

void DecodeJpeg(std::string_view file, const PictureAllocator& allocate) { Decompressor().Decode(file, allocate); }

}  // namespace dioramix
