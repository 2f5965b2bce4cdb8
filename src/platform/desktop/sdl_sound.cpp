/*
 * Plays files by converting each to the device's format and summing them on SDL's audio thread.
 * Start and Stop edit voices_ under DeviceLock, while the device's callback enters Mix, which has
 * each Voice read its share. SDL holds the same lock during the callback, so once Stop has
 * returned, Mix no longer reads that file.
 */
#include "platform/desktop/sdl_sound.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <utility>

namespace dioramix {
namespace {

constexpr int kPreferredRate = 44100;
constexpr Uint8 kDeviceChannels = 2;
// At 44100 frames a second this is about 23 ms of sound. It also sizes the decoding buffer in
// Voice::Read.
constexpr Uint16 kFramesPerBuffer = 1024;

// What the converter can take without buffers of absurd size.
constexpr int32_t kMaxChannels = 8;
constexpr int32_t kMinRate = 1000;
constexpr int32_t kMaxRate = 384000;

bool IsConvertible(const SoundFile& file) {
  // The channel limit also lets Start narrow the count to Uint8 without loss.
  return file.GetChannelCount() <= kMaxChannels && file.GetSampleRate() >= kMinRate && file.GetSampleRate() <= kMaxRate;
}

class DeviceLock {
 public:
  explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
  ~DeviceLock() { SDL_UnlockAudioDevice(device_); }

 private:
  SDL_AudioDeviceID device_;
};

}  // namespace

SdlSound::~SdlSound() {
  if (device_ == 0) return;
  // Ends the callback before the members are destroyed, so Mix cannot meet a dead voices_.
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlSound::OpenDevice() {
  // The device is tried once; a failure is remembered, and later sounds stay silent without
  // another attempt.
  if (std::exchange(triedDevice_, true)) return device_ != 0;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;

  const auto fill = [](void* self, Uint8* buffer, int bytes) {
    static_cast<SdlSound*>(self)->Mix({reinterpret_cast<float*>(buffer), static_cast<size_t>(bytes) / sizeof(float)});
  };
  const SDL_AudioSpec wanted{.freq = kPreferredRate,
                             .format = AUDIO_F32SYS,
                             .channels = kDeviceChannels,
                             .samples = kFramesPerBuffer,
                             .callback = fill,
                             .userdata = this};
  // Only the rate may differ from what was asked, because Mix relies on float samples and
  // Voice::Read's streams convert to the rate in format_.
  device_ = SDL_OpenAudioDevice(nullptr, /*iscapture=*/0, &wanted, &format_, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // SDL opens devices paused; the callback starts running here.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlSound::Start(SoundFile& file) {
  // Takes a playing file out of the mix first, since Rewind runs without the lock and must not
  // meet Mix reading the same file.
  Stop(file);
  if (!IsConvertible(file) || !OpenDevice() || !file.Rewind()) return;

  Voice voice{.file = &file};
  voice.converted.reset(SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(file.GetChannelCount()),
                                           file.GetSampleRate(), format_.format, format_.channels, format_.freq));
  if (!voice.converted) return;
  const DeviceLock lock(device_);
  voices_.push_back(std::move(voice));
}

void SdlSound::Stop(SoundFile& file) {
  if (device_ == 0) return;
  const DeviceLock lock(device_);
  std::erase_if(voices_, [&](const Voice& voice) { return voice.file == &file; });
}

void SdlSound::Mix(std::span<float> samples) {
  std::fill(samples.begin(), samples.end(), 0.0f);
  scratch_.resize(samples.size());
  for (Voice& voice : voices_) {
    const std::span<float> own = voice.Read(scratch_);
    std::transform(own.begin(), own.end(), samples.begin(), samples.begin(), std::plus());
  }
  // std::clamp lets NaN through, hence the separate test. Two voices at 0.8 and 0.7 add up to 1.5
  // and are cut to 1.
  for (float& sample : samples) sample = std::isnan(sample) ? 0.0f : std::clamp(sample, -1.0f, 1.0f);
}

std::span<float> SdlSound::Voice::Read(std::span<float> samples) {
  const auto wanted = static_cast<int>(samples.size_bytes());
  std::array<float, kFramesPerBuffer * kDeviceChannels> buffer;
  while (!drained && SDL_AudioStreamAvailable(converted.get()) < wanted) {
    std::span<float> decoded = file->Read(buffer);
    drained = decoded.empty();
    if (drained) {
      // The resampler holds back the latest frames, even when flushed, until others follow.
      buffer.fill(0);
      // Keeps whole frames only: with 3 channels, 2048 samples are cut to 2046.
      decoded = std::span(buffer).first(buffer.size() - buffer.size() % static_cast<size_t>(file->GetChannelCount()));
    }
    // A failed put ends the voice as the end of the file does. What is already converted still
    // plays, and after that the voice adds nothing until Stop removes it.
    drained |= SDL_AudioStreamPut(converted.get(), decoded.data(), static_cast<int>(decoded.size_bytes())) != 0;
    if (drained) SDL_AudioStreamFlush(converted.get());
  }
  const int bytes = SDL_AudioStreamGet(converted.get(), samples.data(), wanted);
  // SDL answers -1 on failure, which counts as no samples.
  return samples.first(static_cast<size_t>(std::max(bytes, 0)) / sizeof(float));
}

}  // namespace dioramix
