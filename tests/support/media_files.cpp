/*
 * Builds small media files in memory, byte by byte, so that tests need no binary files on disk.
 * The WAV is nested from chunks, the MP3 repeats one frame, and the movie is a text header
 * followed by raw planes.
 */
#include "support/media_files.h"

#include <cmath>

#include "imaging/pixel_math.h"

namespace dioramix::testing {
namespace {

// Lowest byte first: 8000 in 4 bytes gives 40 1F 00 00. At most 4 bytes, since a shift by 32 is
// undefined.
std::string LittleEndian(uint32_t value, int32_t bytes) {
  std::string text;
  for (int32_t i = 0; i < bytes; ++i) text += static_cast<char>(value >> (8 * i));
  return text;
}

// The size leaves out the 8 bytes of id and size. RIFF pads odd bodies, but the ones made here are
// even.
std::string Chunk(const std::string& id, const std::string& body) {
  return id + LittleEndian(static_cast<uint32_t>(body.size()), 4) + body;
}

}  // namespace

std::string MakeWav(uint32_t milliseconds, int16_t level) {
  constexpr uint32_t kPcm = 1, kChannels = 1, kRate = 8000, kBytes = 2;
  const std::string format = LittleEndian(kPcm, 2) + LittleEndian(kChannels, 2) + LittleEndian(kRate, 4) +
                             LittleEndian(kRate * kBytes, 4) + LittleEndian(kBytes, 2) + LittleEndian(8 * kBytes, 2);
  std::string samples;
  for (uint32_t i = 0; i < milliseconds * kRate / 1000; ++i) samples += LittleEndian(level, kBytes);
  return Chunk("RIFF", "WAVE" + Chunk("fmt ", format) + Chunk("data", samples));
}

std::string MakeMp3(int32_t frames) {
  std::string frame = "\xFF\xFB\x14\xC0";  // Layer III, 32 kbit/s, 48 kHz, mono.
  // 144 * 32000 / 48000 = 96 bytes; the zeros after the header decode as silence.
  frame.resize(96);
  std::string file;
  for (int32_t i = 0; i < frames; ++i) file += frame;
  return file;
}

std::string MakeMovie(const std::vector<uint32_t>& colors) {
  constexpr size_t kHalfPlane = 16 * 8;
  struct Plane {
    double black, red, green, blue;
  };
  constexpr Plane kPlanes[] = {{16, 0.257, 0.504, 0.098}, {128, -0.148, -0.291, 0.439}, {128, 0.439, -0.368, -0.071}};

  std::string file = "YUV4MPEG2 W16 H16 F1:1 Ip C444\n";
  for (const uint32_t color : colors) {
    file += "FRAME\n";
    for (const Plane& plane : kPlanes) {
      const double value = plane.red * RedOf(color) + plane.green * GreenOf(color) + plane.blue * BlueOf(color);
      file.append(kHalfPlane, static_cast<char>(std::lround(plane.black + value)));
      file.append(kHalfPlane, static_cast<char>(std::lround(plane.black)));
    }
  }
  return file;
}

// Moves the top bit of each channel to its lowest place and multiplies: 0xE01090 gives 0x010001,
// then 0xFF00FF.
uint32_t Saturated(uint32_t color) { return (color >> 7 & 0x010101) * 0xFF; }

}  // namespace dioramix::testing
