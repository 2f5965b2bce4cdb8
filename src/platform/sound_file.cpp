/*
 * Reads WAV and MP3 files through libsndfile, which is loaded on first use. Open checks the
 * library and the file's format, and the other calls rely on those checks.
 */
#include "platform/sound_file.h"

#include <sndfile.h>

#include <algorithm>

#include "foundation/numeric.h"
#include "foundation/string.h"
#include "platform/shared_library.h"

namespace dioramix {
namespace {

struct SndFileFunctions {
  // Must stay the first member, because the initializers below look their functions up in it.
  SharedLibrary library{"libsndfile.so.1"};
  decltype(&sf_close) close = library.Find("sf_close");
  decltype(&sf_open) open = library.Find("sf_open");
  decltype(&sf_readf_float) readfFloat = library.Find("sf_readf_float");
  decltype(&sf_seek) seek = library.Find("sf_seek");
};

const SndFileFunctions& SndFile() {
  static const SndFileFunctions functions;
  return functions;
}

bool IsKnownFormat(int format) {
  // The mask drops the sample encoding and keeps the container.
  const int container = format & SF_FORMAT_TYPEMASK;
  return container == SF_FORMAT_WAV || container == SF_FORMAT_WAVEX || container == SF_FORMAT_MPEG;
}

uint32_t ToMilliseconds(sf_count_t frames, int sampleRate) {
  // Multiplies in floating point, so long files do not overflow. 22050 frames at 44100 per second
  // give 500.
  return Truncate<uint32_t>(kMillisecondsPerSecond * static_cast<double>(frames) / sampleRate);
}

}  // namespace

bool SoundFile::IsKnownType(std::string_view type) {
  return EqualsIgnoreCase(type, "wav") || EqualsIgnoreCase(type, "mp3");
}

std::unique_ptr<SoundFile> SoundFile::Open(const FilePath& path) {
  // Without this check a missing function would be called through a null pointer.
  if (!SndFile().library.IsComplete()) return nullptr;
  SF_INFO info{};
  SNDFILE* handle = SndFile().open(path.GetText(), SFM_READ, &info);
  if (!handle) return nullptr;

  // Owns the handle from here on, so the return below closes it.
  std::unique_ptr<SoundFile> file(new SoundFile(handle));
  if (!IsKnownFormat(info.format) || info.channels <= 0 || info.samplerate <= 0) return nullptr;
  file->channels_ = info.channels;
  file->sampleRate_ = info.samplerate;
  file->length_ = ToMilliseconds(info.frames, info.samplerate);
  return file;
}

SoundFile::~SoundFile() { SndFile().close(handle_); }

// The seek answers the new frame position, so 0 means success.
bool SoundFile::Rewind() { return SndFile().seek(handle_, 0, SEEK_SET) == 0; }

std::span<float> SoundFile::Read(std::span<float> samples) {
  // Counts whole frames: 7 samples of stereo allow 3 frames, and at most 6 samples are filled. An
  // empty result means that nothing was read.
  const sf_count_t frames = SndFile().readfFloat(handle_, samples.data(), std::ssize(samples) / channels_);
  return samples.first(static_cast<size_t>(std::max<sf_count_t>(frames, 0) * channels_));
}

}  // namespace dioramix
