/*
 * Opens sounds and tracks their position by the clock, while the current SoundOutput does the
 * playing.
 */
#include "platform/sound.h"

#include <algorithm>
#include <utility>

#include "platform/clock.h"
#include "platform/message_box.h"

namespace dioramix {
namespace {

SoundOutput silence;
// Never null, so calls need no check.
SoundOutput* current = &silence;

}  // namespace

void SetSoundOutput(SoundOutput* output) { current = output ? output : &silence; }

std::unique_ptr<Sound> Sound::Open(const FilePath& path, std::string_view type) {
  std::unique_ptr<SoundFile> file = SoundFile::IsKnownType(type) ? SoundFile::Open(path) : nullptr;
  if (file) return std::make_unique<Sound>(std::move(file));
  ShowMessageBox(path.Str(), "cannot be played as a WAV or MP3 sound");
  return nullptr;
}

Sound::Sound(std::unique_ptr<SoundFile> file) : file_(std::move(file)) {}

// Ends playback before file_ is destroyed, as the output may still be reading it.
Sound::~Sound() { Stop(); }

void Sound::Play() {
  Stop();
  current->Start(*file_);
  startedAt_ = GetMilliseconds();
}

void Sound::Stop() {
  if (!startedAt_) return;
  // Must precede the reset, after which GetPosition would return the old stop position.
  stopPosition_ = GetPosition();
  startedAt_.reset();
  current->Stop(*file_);
}

uint32_t Sound::GetPosition() const {
  // The unsigned difference survives a wrap of the clock: from 4294967290 to 10 is 16.
  return startedAt_ ? std::min(GetMilliseconds() - *startedAt_, GetLength()) : stopPosition_;
}

}  // namespace dioramix
