#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "foundation/file_path.h"

struct sf_private_tag;

namespace dioramix {

/// A WAV or MP3 file that is decoded as it is read.
class SoundFile {
 public:
  /// Whether `type`, an extension without its dot in either case, is one that can be opened.
  static bool IsKnownType(std::string_view type);

  /// Null unless the file holds a sound of a known type, whatever its name.
  static std::unique_ptr<SoundFile> Open(const FilePath& path);

  ~SoundFile();
  SoundFile(const SoundFile&) = delete;
  SoundFile& operator=(const SoundFile&) = delete;

  int32_t GetChannelCount() const { return channels_; }
  /// Frames in a second.
  int32_t GetSampleRate() const { return sampleRate_; }
  /// In milliseconds.
  uint32_t GetLength() const { return length_; }

  bool Rewind();

  /// Reads whole frames of interleaved samples, -1 to 1, and answers those it has filled: none at the end.
  std::span<float> Read(std::span<float> samples);

 private:
  explicit SoundFile(sf_private_tag* handle) : handle_(handle) {}

  sf_private_tag* handle_;
  int32_t channels_ = 0;
  int32_t sampleRate_ = 0;
  uint32_t length_ = 0;
};

}  // namespace dioramix
