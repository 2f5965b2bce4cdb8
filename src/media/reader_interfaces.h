#pragma once

// What the streams ask of the host's readers, whatever they read. See mesh_reader_interfaces.h for meshes.

#include <cstdint>
#include <string>
#include <string_view>

#include "component/com_ptr.h"
#include "media/stream_frame.h"

namespace dioramix {

/// Fetches one file for a reader. Made by its own id.
class IStreamDataSource : public virtual IUnknown {
 public:
  static constexpr Guid kId{"8E7C5E14-7DBF-11D3-A5C2-00105AE20BF6"};

  enum class State { Pending, Arrived, Failed };

  /// Starts the fetch, which ends in a later tick.
  virtual ResultCode OpenUrl(std::string_view url) = 0;
  virtual ResultCode Close() = 0;

  // ---- For the reader

  /// `Failed` unless a URL is open. The user has been told of a fetch that failed.
  virtual State GetState() = 0;

  /// The whole file, once it has arrived.
  virtual ResultCode ReadAll(std::string& contents) = 0;
  /// Its first `count` bytes, or all of a shorter one, so that a reader can tell a file that is not what it should be
  /// without reading it whole.
  virtual ResultCode ReadStart(size_t count, std::string& start) = 0;

  /// Starts fetching a file that this one refers to. Null unless `path`, which is plain text and no URL, stays within
  /// this file's folder.
  virtual ComPtr<IStreamDataSource> OpenRelative(std::string_view path) = 0;

  /// Names the file to the user, with what is wrong with it.
  virtual void ReportDamage(std::string_view reason) = 0;
};

/// State that the decoders of one stream may share.
class IStreamCodec : public virtual IUnknown {
 public:
  static constexpr Guid kId{"3C5E0B72-6A1D-4F38-9E47-B12D80C6F5A1"};

  virtual void Shutdown() = 0;
};

/// Made by its own id; a host need not have it.
class IStreamCodecClass : public virtual IUnknown {
 public:
  static constexpr Guid kId{"AA0EA311-CEBE-4B22-8BE5-E88967C43292"};

  virtual ComPtr<IStreamCodec> GetCodec() = 0;
};

/// A codec class that takes an option.
class IImageFrames3 : public virtual IUnknown {
 public:
  static constexpr Guid kId{"3C5E0B73-6A1D-4F38-9E47-B12D80C6F5A1"};

  /// The "Priority" of an image stream.
  virtual void SetOption(uint32_t option) = 0;
};

/// A reader or image record that takes a codec.
class IImageFrames2 : public virtual IUnknown {
 public:
  static constexpr Guid kId{"3C5E0B74-6A1D-4F38-9E47-B12D80C6F5A1"};

  virtual void SetCodec(IStreamCodec& codec) = 0;
};

/// The course of a reader, from its data source to the end.
class IImageFrames : public virtual IUnknown {
 public:
  static constexpr Guid kId{"3C5E0B75-6A1D-4F38-9E47-B12D80C6F5A1"};

  virtual ResultCode SetDataSource(IStreamDataSource& source) = 0;

  /// Whether all has arrived and been decoded. Asked in each tick, so this is where a reader does its work.
  virtual bool IsComplete() = 0;

  /// Whether it has turned out that the file is missing or damaged, and so will never be complete.
  virtual bool HasFailed() = 0;

  virtual void Close() = 0;
};

/// A picture that may improve or change: the JPEG reader, and each image record of a mesh reader.
class IMediaSource : public virtual IUnknown {
 public:
  static constexpr Guid kId{"8E7C5E17-7DBF-11D3-A5C2-00105AE20BF6"};

  /// Held by the source.
  virtual void SetFrameAllocator(IMediaSink& allocator) = 0;

  /// Changes whenever a new frame is ready; 0 before the first.
  virtual uint32_t GetSerial() = 0;

  /// Borrowed until FrameDone; null on failure.
  virtual const KLRStreamFrame* GetFrame() = 0;
  virtual ResultCode FrameDone() = 0;
};

/// An IMediaSource and IImageFrames.
inline constexpr std::string_view kJpegReaderPath = "Classes/Kalore/JpegReader";
inline constexpr Guid kJpegReaderClassId{"0B8A6C37-5954-11D4-A5E9-00105AE20BF6"};

}  // namespace dioramix
