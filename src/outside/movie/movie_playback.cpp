/*
 * Keeps a position in the movie that runs with the clock, and draws the picture due there into the
 * caller's pixels. FollowClock moves the position on before a change of speed, so that time
 * already gone counts at the old speed. A speed other than kPaused implies an open file, which
 * Advance relies on.
 */
#include "outside/movie/movie_playback.h"

#include <algorithm>
#include <utility>

#include "platform/clock.h"
#include "platform/message_box.h"

namespace dioramix {

bool MoviePlayback::Reset() {
  *this = {};
  return true;
}

int32_t MoviePlayback::CreateContext(WindowHandle, int32_t x, int32_t y, MovieBlitQuality, MovieBitDepth depth,
                                     uint8_t* firstRow, int32_t rowStep, int32_t width, int32_t height) {
  // Cleared first, so that after a refusal Draw has no pixels to write to.
  canvas_ = {};
  drawnIndex_ = -1;
  if (depth != MovieBitDepth::Argb32 || !firstRow || x < 0 || y < 0 || width <= 0 || height <= 0) return -1;
  // With x = 10, y = 2 and rows of 400 bytes the first pixel is 2 * 400 + 10 * 4 = 840 bytes in.
  // The product is taken in ptrdiff_t, so it cannot overflow 32 bits there.
  canvas_ = {firstRow + ptrdiff_t{y} * rowStep + ptrdiff_t{x} * MovieCanvas::kPixelBytes, rowStep, width, height};
  return 0;
}

bool MoviePlayback::Open(const char* fileName) {
  Stop();
  if (!fileName) return false;
  if (!refusesFiles_) file_ = MovieFile::Open(fileName);
  if (!file_) ReportUnplayable(fileName);
  return file_ != nullptr;
}

void MoviePlayback::ReportUnplayable(const std::string& fileName) const {
  constexpr char kReason[] = "cannot be played as a local movie file";
  // A scene that names the same file again is told only once.
  static std::string lastReported;
  if (onMessage_) {
    onMessage_((fileName + ": " + kReason).c_str());
  } else if (std::exchange(lastReported, fileName) != fileName) {
    ShowMessageBox(fileName, kReason);
  }
}

int32_t MoviePlayback::InstallCallbacks(int32_t (*onMessage)(const char*), int32_t /*options*/) {
  onMessage_ = onMessage;
  return 0;
}

void MoviePlayback::PreBuffer() {
  if (file_) file_->MoveToTime(position_);
}

void MoviePlayback::Stop() {
  file_.reset();
  speed_ = kPaused;
  position_ = 0;
  drawnIndex_ = -1;
}

void MoviePlayback::FollowClock() {
  const uint32_t now = GetMilliseconds();
  // The unsigned difference survives the clock's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms, or 128 at
  // speed 4. While paused the position stands still but `clock_` moves on, so a pause is never
  // made up for.
  position_ += int64_t{now - std::exchange(clock_, now)} * speed_;
}

void MoviePlayback::SetSpeed(int32_t speed) {
  FollowClock();
  speed_ = file_ ? speed : kPaused;
  Advance();
}

void MoviePlayback::Rewind() {
  FollowClock();
  position_ = 0;
  // By index, because MoveToTime never goes backwards.
  if (file_) file_->MoveToIndex(0);
}

void MoviePlayback::Advance() {
  if (speed_ == kPaused) return;
  FollowClock();
  file_->MoveToTime(position_);
  Draw();
}

void MoviePlayback::Step(int64_t pictures) {
  if (!file_) return;
  Pause();
  file_->MoveToIndex(std::max<int64_t>(file_->GetIndex() + pictures, 0));
  // Playing on then starts from the picture shown, not from where the clock had got to.
  position_ = file_->GetTime();
  Draw();
}

void MoviePlayback::Draw() {
  // Without pixels the exchange is skipped, so no picture is noted as drawn that was not.
  if (canvas_.firstRow && std::exchange(drawnIndex_, file_->GetIndex()) != file_->GetIndex()) file_->Draw(canvas_);
}

}  // namespace dioramix
