#include "outside/movie/movie_file.h"

#include <cstring>
#include <utility>

namespace dioramix {

std::unique_ptr<MovieFile> MovieFile::Open(std::string path) {
  auto file = std::make_unique<MovieFile>();
  file->path_ = std::move(path);
  return file->Restart() ? std::move(file) : nullptr;
}

// Not every kind of file can seek, and none but to a key frame, so going back is opening again.
bool MovieFile::Restart() {
  std::unique_ptr<VideoTrack> track = VideoTrack::Open(path_);
  Picture first = track ? track->Read() : Picture{};
  if (!first.frame) return false;

  track_ = std::move(track);
  current_ = std::move(first);
  next_ = track_->Read();
  index_ = 0;
  return true;
}

void MovieFile::MoveToNext() {
  current_ = std::exchange(next_, track_->Read());
  ++index_;
}

void MovieFile::MoveToTime(int64_t milliseconds) {
  while (next_.frame && next_.time <= milliseconds) MoveToNext();
}

void MovieFile::MoveToIndex(int64_t index) {
  if (index < index_) Restart();
  while (next_.frame && index_ < index) MoveToNext();
}

void MovieFile::Draw(const MovieCanvas& canvas) {
  const AVFrame& source = *current_.frame;
  scaler_.reset(sws_getCachedContext(
      scaler_.release(), source.width, source.height, static_cast<AVPixelFormat>(source.format), canvas.width,
      canvas.height, AV_PIX_FMT_RGB32, SWS_BILINEAR | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr));

  // The scaler wants aligned rows with slack after them, which the canvas does not promise.
  const AvPtr<AVFrame> scaled(av_frame_alloc());
  if (!scaler_ || !scaled || sws_scale_frame(scaler_.get(), scaled.get(), &source) < 0) return;
  for (ptrdiff_t y = 0; y < canvas.height; ++y) {
    std::memcpy(canvas.firstRow + y * canvas.rowStep, scaled->data[0] + y * scaled->linesize[0],
                static_cast<size_t>(canvas.width) * MovieCanvas::kPixelBytes);
  }
}

}  // namespace dioramix
