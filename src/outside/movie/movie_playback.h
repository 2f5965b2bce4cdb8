#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "media/movie_entry_points.h"
#include "outside/movie/movie_file.h"

namespace dioramix {

/// Plays a movie's pictures into the caller's pixels by the platform's clock. At the end the last one stays.
class MoviePlayback {
 public:
  /// Draws the picture that is due, if the movie is playing and that one is not there already.
  void Advance();

  /// Has Open fail until the next Reset.
  void RefuseFiles() { refusesFiles_ = true; }

  // The entry points: see MovieEntryPoints.

  /// Forgets the file, the pixels and the callback.
  bool Reset();
  /// Answers 0, or -1 for pixels that cannot be drawn into.
  int32_t CreateContext(WindowHandle window, int32_t x, int32_t y, MovieBlitQuality quality, MovieBitDepth depth,
                        uint8_t* firstRow, int32_t rowStep, int32_t width, int32_t height);
  bool Open(const char* fileName);
  int32_t InstallCallbacks(int32_t (*onMessage)(const char*), int32_t options);
  void PlayToggle() { speed_ == kPaused ? Play() : Pause(); }
  void PreBuffer();
  void Stop();
  void Pause() { SetSpeed(kPaused); }
  void Play() { SetSpeed(kNormalSpeed); }
  void FastForward() { SetSpeed(kFastSpeed); }
  void Rewind();
  void FrameBack() { Step(-1); }
  void FrameForward() { Step(1); }

 private:
  static constexpr int32_t kPaused = 0;
  static constexpr int32_t kNormalSpeed = 1;
  static constexpr int32_t kFastSpeed = 4;

  void FollowClock();
  void SetSpeed(int32_t speed);
  void Step(int64_t pictures);
  void Draw();
  void ReportUnplayable(const std::string& fileName) const;

  std::unique_ptr<MovieFile> file_;
  MovieCanvas canvas_;
  int32_t (*onMessage_)(const char*) = nullptr;
  bool refusesFiles_ = false;

  int32_t speed_ = kPaused;
  int64_t position_ = 0;  ///< Milliseconds into the movie, as of `clock_`.
  uint32_t clock_ = 0;
  int64_t drawnIndex_ = -1;
};

}  // namespace dioramix
