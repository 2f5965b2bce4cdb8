#pragma once

#include <SDL.h>

#include <memory>
#include <span>
#include <vector>

#include "platform/sound.h"

namespace dioramix {

/// Mixes the playing sounds into the default audio device. That is opened when the first sound starts, so a silent
/// scene never touches the audio system; where there is none, sounds are silent.
class SdlSound : public SoundOutput {
 public:
  SdlSound() = default;
  ~SdlSound() override;
  SdlSound(const SdlSound&) = delete;
  SdlSound& operator=(const SdlSound&) = delete;

  void Start(SoundFile& file) override;
  void Stop(SoundFile& file) override;

 private:
  /// One playing file, converted to the device's rate and channels.
  struct Voice {
    SoundFile* file = nullptr;
    std::unique_ptr<SDL_AudioStream, decltype(&SDL_FreeAudioStream)> converted{nullptr, SDL_FreeAudioStream};
    bool drained = false;

    /// Answers the samples that it has filled: fewer than asked for only at the end.
    std::span<float> Read(std::span<float> samples);
  };

  bool OpenDevice();
  /// Runs on the device's thread.
  void Mix(std::span<float> samples);

  bool triedDevice_ = false;
  SDL_AudioDeviceID device_ = 0;
  SDL_AudioSpec format_{};

  // Guarded by the device's lock.
  std::vector<Voice> voices_;
  std::vector<float> scratch_;
};

}  // namespace dioramix
