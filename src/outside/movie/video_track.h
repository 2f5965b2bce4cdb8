#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "outside/movie/ffmpeg.h"

namespace dioramix {

struct Picture {
  AvPtr<AVFrame> frame;
  int64_t time = 0;  ///< Milliseconds from the first picture.
};

/// Decodes the video of a movie file once, from start to end.
class VideoTrack {
 public:
  /// Null unless `path` names a regular local file that holds its own video. It is never taken for a URL, and nothing
  /// else is opened, whatever the file refers to.
  static std::unique_ptr<VideoTrack> Open(const std::string& path);

  /// The next picture; one without a frame at the end.
  Picture Read();

 private:
  bool OpenContainer(const std::string& path);
  bool OpenCodec();
  bool SendPacket();
  int64_t TimeOf(const AVFrame& frame);

  AvPtr<AVIOContext> input_;
  AvPtr<AVFormatContext> container_;
  AvPtr<AVCodecContext> codec_;
  AVStream* stream_ = nullptr;

  std::optional<double> origin_;  ///< The first picture's stamp, in milliseconds.
  double nextStamp_ = 0;          ///< For a picture without one of its own.
};

}  // namespace dioramix
