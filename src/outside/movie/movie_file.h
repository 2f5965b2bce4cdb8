#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "outside/movie/video_track.h"

namespace dioramix {

/// Borrowed pixels, 0xAARRGGBB.
struct MovieCanvas {
  static constexpr int32_t kPixelBytes = 4;

  uint8_t* firstRow = nullptr;
  ptrdiff_t rowStep = 0;  ///< In bytes.
  int32_t width = 0;
  int32_t height = 0;
};

/// The pictures of a movie, of which one is always the current one. Where the file is cut short or damaged, the last
/// good picture is the last.
class MovieFile {
 public:
  /// Null unless `path` is as for VideoTrack::Open and yields a picture.
  static std::unique_ptr<MovieFile> Open(std::string path);

  /// Of the current picture: its number from 0, and the milliseconds from the first.
  int64_t GetIndex() const { return index_; }
  int64_t GetTime() const { return current_.time; }

  /// To the last picture that is due then, but never backwards.
  void MoveToTime(int64_t milliseconds);
  /// Stops at the last picture. Going back decodes from the start.
  void MoveToIndex(int64_t index);

  /// Stretches the current picture over the canvas.
  void Draw(const MovieCanvas& canvas);

 private:
  bool Restart();
  void MoveToNext();

  std::string path_;
  std::unique_ptr<VideoTrack> track_;
  Picture current_;
  Picture next_;  ///< Empty at the end.
  int64_t index_ = 0;
  AvPtr<SwsContext> scaler_;
};

}  // namespace dioramix
