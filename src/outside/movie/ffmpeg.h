/*
 * Gives FFmpeg's C objects owners that release each type with its own function, so that an early
 * return or an exception leaks nothing.
 */
#pragma once

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace dioramix {

struct AvDeleter {
  void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
  void operator()(AVFormatContext* container) const { avformat_close_input(&container); }
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
  void operator()(AVIOContext* input) const { avio_close(input); }
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
  void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};

// The one deleter type picks its overload by T; a type without an overload does not compile.
template <class T>
using AvPtr = std::unique_ptr<T, AvDeleter>;

}  // namespace dioramix
