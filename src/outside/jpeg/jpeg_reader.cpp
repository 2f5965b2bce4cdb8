/*
 * Turns a JPEG stream into a single frame for a consumer that polls. The source and the allocator
 * are handed in first; the decoding then happens inside the first IsComplete call that finds the
 * source no longer pending. Its outcome is kept in `frame_` and `failed_`, which the other getters
 * report.
 */
#include "outside/jpeg/jpeg_reader.h"

#include <memory>
#include <string>
#include <utility>

#include "media/reader_interfaces.h"
#include "outside/jpeg/jpeg_decoder.h"

namespace dioramix {
namespace {

class JpegReader : public Implements<JpegReader, IMediaSource, IImageFrames> {
 public:
  ResultCode SetDataSource(IStreamDataSource& source) override {
    source_ = &source;
    return kOk;
  }

  bool IsComplete() override {
    if (source_ && source_->GetState() != IStreamDataSource::State::Pending) {
      // Moving the source out empties `source_`, so later polls do not decode again, while the
      // local reference keeps the source alive during the decoding.
      const ComPtr<IStreamDataSource> source = std::move(source_);
      failed_ = source->GetState() == IStreamDataSource::State::Failed || !Decode(*source);
    }
    return frame_ != nullptr;
  }

  bool HasFailed() override { return failed_; }

  void Close() override {
    source_.Reset();
    frame_.reset();
  }

  void SetFrameAllocator(IMediaSink& allocator) override { allocator_ = &allocator; }
  uint32_t GetSerial() override { return frame_ ? 1 : 0; }
  const KLRStreamFrame* GetFrame() override { return frame_.get(); }
  ResultCode FrameDone() override { return kOk; }

 private:
  bool Decode(IStreamDataSource& source) {
    try {
      const PictureAllocator allocate = [this](int32_t width, int32_t height) {
        // CreateFrame puts the new frame into `frame_`, whose bitmap the decoder then writes to
        // directly. Without an allocator the decoder gets null.
        const bool made = allocator_ && Succeeded(allocator_->CreateFrame(width, height, 0, frame_));
        return made ? &frame_->bitmap.Surface() : nullptr;
      };
      // The decoder reads the marker that starts a file before anything else, and fails on it for any other kind, so
      // such a file need not be read whole for the same message.
      constexpr size_t kStartMarkerSize = 2;
      std::string file;
      if (Failed(source.ReadStart(kStartMarkerSize, file))) throw DamagedFile("cannot be read");
      // For such a file this call ends in the exception, so ReadAll is not reached.
      if (!file.starts_with("\xFF\xD8")) DecodeJpeg(file, allocate);
      if (Failed(source.ReadAll(file))) throw DamagedFile("cannot be read");
      DecodeJpeg(file, allocate);
      return true;
    } catch (const std::exception& error) {
      // A fault halfway through leaves a partly written frame; dropping it keeps IsComplete false.
      frame_.reset();
      source.ReportDamage(error.what());
      return false;
    }
  }

  ComPtr<IStreamDataSource> source_;  ///< Until it has answered.
  ComPtr<IMediaSink> allocator_;
  std::unique_ptr<KLRStreamFrame> frame_;
  bool failed_ = false;
};

}  // namespace

ResultCode CreateJpegReader(void** out) { return CreateObject<JpegReader>(out); }

}  // namespace dioramix
