#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "foundation/file_path.h"
#include "platform/sound_file.h"

namespace dioramix {

/// Makes sounds heard. This class itself is the headless back end, which is silent.
class SoundOutput {
 public:
  virtual ~SoundOutput() = default;

  /// Plays `file` from its beginning, together with whatever else is playing. The back end may read it on a thread of
  /// its own until Stop.
  virtual void Start(SoundFile& /*file*/) {}
  /// Does nothing for a file that was not started.
  virtual void Stop(SoundFile& /*file*/) {}
};

/// The caller keeps `output` alive until it sets another; null is the silent one.
void SetSoundOutput(SoundOutput* output);

/// An open sound. Its position follows the platform's clock, so it is the same whether or not anything is heard.
class Sound {
 public:
  /// `type` is as for SoundFile::IsKnownType. Null, after a message box, for another type or an unreadable file.
  static std::unique_ptr<Sound> Open(const FilePath& path, std::string_view type);

  explicit Sound(std::unique_ptr<SoundFile> file);
  ~Sound();

  /// Always from the beginning.
  void Play();
  /// The position stays where it is.
  void Stop();

  /// Both in milliseconds. After the end the position stays at the length.
  uint32_t GetLength() const { return file_->GetLength(); }
  uint32_t GetPosition() const;

 private:
  std::unique_ptr<SoundFile> file_;
  std::optional<uint32_t> startedAt_;  ///< By the clock; nothing while stopped.
  uint32_t stopPosition_ = 0;
};

}  // namespace dioramix
