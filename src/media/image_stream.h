#pragma once

#include <cstdint>
#include <string_view>

#include "media/stream_animator.h"
#include "scene/image_stream_interface.h"

namespace dioramix {

/// Plays a picture file into its target textures, through the host's JPEG reader. At the end it posts "KLRLoadDone:"
/// and then "AnimationDone:", each followed by its name.
///
/// Properties: '?str' (read-only), 'Path' (writing it opens the path) and 'eart', an option for the reader that is the
/// scene's while negative.
///
/// Commands: 'isok' answers whether it runs; 'load' (`const float*`) ticks it at that time; 'path' (`const char*`, with
/// use-as-alpha as the data) resets and opens it; 'rese' resets it; 'txtr' (`IUnknown*`) adds a target.
class KLRImageStream : public Component<KLRImageStream, StreamAnimator, IKLRImageStream> {
 public:
  static constexpr Guid kId = class_id::kImageStream;
  static constexpr std::string_view kClassPath = "Classes/Kalore/KLRImageStream";
  static constexpr FourCC kTypeCode = "klis"_cc;
  static PropertyRows Properties();

  /// Also answers 'itis'.
  IKLRComponent* GetInterfaceById(FourCC code) override;
  bool DoCommand(Word context, FourCC command, Word param, Word data) override;
  bool Tick(IRasterDevice* device, float parentTime) override;

  /// Also takes the scene from among the services; kNotFound if it is not there.
  ResultCode SetServices(IHostServices* services) override;
  void SetScene(KLRScene* scene) override;

  bool Open(std::string_view path) override;
  /// Whether the last Open failed because the host neither gave a reader of pictures nor would fetch one.
  bool IsReaderRefused() const { return readerRefused_; }
  void Close() override { CloseStream(); }
  void ResetStream() override;
  bool AddTargetTexture(KLRTexture& texture) override;

  /// Only stores it.
  bool SetPath(std::string_view path) { return path_.Assign(path); }

  bool IsFixedSize() const override { return settings_.fixedSize; }
  void SetFixedSize(bool on) override { settings_.fixedSize = on; }

  /// The picture's blue channel becomes the alpha.
  bool IsUseAsAlpha() const override { return settings_.useAsAlpha; }
  void SetUseAsAlpha(bool on) { settings_.useAsAlpha = on; }

  /// Passed on to the codec class.
  uint32_t GetCodecOption() const { return settings_.codecOption; }
  void SetCodecOption(uint32_t option) { settings_.codecOption = option; }

 private:
  struct Settings {
    uint32_t codecOption = 0;
    int32_t readerOption = -1;
    bool useAsAlpha = false;
    bool fixedSize = false;
  };

  void CloseStream() override;
  void Finish();
  bool CreateReader();
  void SendReaderOption();
  void AttachCodec();
  bool CopyFrame();
  bool CopyInto(KLRTexture& texture, const KLRStreamFrame& frame) const;

  ComPtr<IMediaSource> reader_;
  uint32_t serial_ = 0;  ///< Of the frame last copied.
  Settings settings_;
  bool readerRefused_ = false;
};

}  // namespace dioramix
