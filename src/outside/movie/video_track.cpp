/*
 * Reads one video stream of a local file through FFmpeg. Open sets up the container and then the
 * codec, and gives up if either fails. Read asks the codec for a picture and feeds it packets
 * until one comes out, then TimeOf turns its stamp into milliseconds from the first picture.
 */
#include "outside/movie/video_track.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include "foundation/numeric.h"

namespace dioramix {
namespace {

/// Kinds of file that hold their own pictures: no playlists, and no patterns of file names.
constexpr char kContainers[] = "asf,avi,flv,gif,ivf,m4v,matroska,mov,mpeg,mpegts,mpegvideo,nut,ogg,yuv4mpegpipe";

// The codec refuses pictures larger than this, which bounds the memory for one frame.
constexpr int64_t kMaxPixels = 8192 * 4320;
constexpr double kDefaultPicturesPerSecond = 25;
constexpr double kLongestMilliseconds = 1e12;

// Stands in for the function by which a container opens further files, so a reference to one fails
// instead of being followed.
int RefuseToOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

}  // namespace

std::unique_ptr<VideoTrack> VideoTrack::Open(const std::string& path) {
  av_log_set_level(AV_LOG_QUIET);
  auto track = std::make_unique<VideoTrack>();
  return track->OpenContainer(path) && track->OpenCodec() ? std::move(track) : nullptr;
}

bool VideoTrack::OpenContainer(const std::string& path) {
  std::error_code error;
  AVIOContext* input = nullptr;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  // With the prefix, a colon in the path is not taken for the end of a protocol's name.
  if (avio_open(&input, ("file:" + path).c_str(), AVIO_FLAG_READ) < 0) return false;
  input_.reset(input);

  AVFormatContext* container = avformat_alloc_context();
  if (!container) return false;
  // A container that is given its input does not close it. Hence `input_` owns it, and is declared
  // before `container_` so that it goes later.
  container->pb = input;
  container->io_open = RefuseToOpen;
  // The context frees these strings itself, so they must be copies from FFmpeg's allocator.
  container->protocol_whitelist = av_strdup("none");
  container->format_whitelist = av_strdup(kContainers);
  // It is given no name, so the contents alone tell the kind. A failure frees the container.
  if (avformat_open_input(&container, "", nullptr, nullptr) < 0) return false;
  container_.reset(container);
  return avformat_find_stream_info(container, nullptr) >= 0;
}

bool VideoTrack::OpenCodec() {
  const AVCodec* decoder = nullptr;
  const int index = av_find_best_stream(container_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (index < 0) return false;
  stream_ = container_->streams[index];

  codec_.reset(avcodec_alloc_context3(decoder));
  if (!codec_ || avcodec_parameters_to_context(codec_.get(), stream_->codecpar) < 0) return false;
  // Must be set before the codec is opened and decodes anything.
  codec_->max_pixels = kMaxPixels;
  return avcodec_open2(codec_.get(), decoder, nullptr) >= 0;
}

Picture VideoTrack::Read() {
  AvPtr<AVFrame> frame(av_frame_alloc());
  if (!frame) return {};
  // A codec may need several packets before its first picture. Failure here also means the end,
  // and SendPacket tells the two apart: it returns false once the codec refuses the empty packet.
  while (avcodec_receive_frame(codec_.get(), frame.get()) < 0) {
    if (!SendPacket()) return {};
  }
  const int64_t time = TimeOf(*frame);
  return {std::move(frame), time};
}

bool VideoTrack::SendPacket() {
  const AvPtr<AVPacket> packet(av_packet_alloc());
  while (packet && av_read_frame(container_.get(), packet.get()) >= 0) {
    // A damaged packet is passed over.
    if (packet->stream_index == stream_->index && avcodec_send_packet(codec_.get(), packet.get()) >= 0) return true;
    // Drops the data of a packet from another stream, or of one that was refused, before the next
    // is read into it.
    av_packet_unref(packet.get());
  }
  // The first empty packet brings out the pictures that the codec holds back; a second is refused.
  return avcodec_send_packet(codec_.get(), nullptr) >= 0;
}

int64_t VideoTrack::TimeOf(const AVFrame& frame) {
  const double given =
      static_cast<double>(frame.best_effort_timestamp) * av_q2d(stream_->time_base) * kMillisecondsPerSecond;
  // A stamp of 180000 in units of 1/90000 s is 2000 ms. A picture without a stamp gets the one
  // foretold by its predecessor: at 25 pictures per second, 2040.
  const double stamp = frame.best_effort_timestamp != AV_NOPTS_VALUE && std::isfinite(given) ? given : nextStamp_;
  const double rate = av_q2d(av_guess_frame_rate(container_.get(), stream_, nullptr));
  nextStamp_ = stamp + kMillisecondsPerSecond / (rate > 0 ? rate : kDefaultPicturesPerSecond);

  if (!origin_) origin_ = stamp;
  // With the origin at 2000, a stamp of 2040 gives 40. One before the origin gives 0, and the
  // upper bound keeps the value within int64_t.
  return Round<int64_t>(std::clamp(stamp - *origin_, 0.0, kLongestMilliseconds));
}

}  // namespace dioramix
