#pragma once

#include <string_view>

#include "animation/base_animator.h"
#include "component/host_interfaces.h"
#include "media/reader_interfaces.h"

namespace dioramix {

class KLRScene;

/// What image and mesh streams share: an animator that has a reader of the host's decode a file while it arrives.
///
/// `Open` only prepares; the reader is made by the next tick in which the stream runs. A stream that completes or fails
/// closes and stops, and a failure is silent.
class StreamAnimator : public Component<StreamAnimator, KLRBaseAnimator, IKLRServiceClient> {
 public:
  ResultCode SetServices(IHostServices* services) override;

  /// Both also close the stream and drop its services and scene.
  void ClearChildren() override;
  void ReleaseLinks() override;

  /// Ends the wait for a reader that the host had to fetch; 0 means that it is there. Answers whether the stream plays.
  virtual bool OnReaderAvailable(int32_t result) { return playing_ = result == kOk; }

  /// From `Open` until the stream is closed; the property '?str'.
  bool IsActive() const { return active_; }

  const String& GetPath() const { return path_; }

 protected:
  static constexpr std::string_view kAnimationDone = "AnimationDone:";
  static constexpr std::string_view kLoadDone = "KLRLoadDone:";
  static constexpr double kNeverUpdated = -1;

  /// Must end in `Disconnect`.
  virtual void CloseStream() = 0;

  /// A callback that hands its first notification to `OnReaderAvailable`.
  ComPtr<IHostCallback> MakeReaderCallback();

  /// Gives `reader` a new data source and opens the path on that.
  bool Connect(IUnknown& reader);

  /// Closes the data source, the codec and the reader, in that order.
  void Disconnect();

  /// Whether what the reader has is to be taken now: at its end, and before that at most twice a second.
  bool TakeUpdate(float time, bool complete);

  /// Posts `prefix` followed by the stream's name, or by `defaultName` if it has none.
  void PostEvent(std::string_view prefix, std::string_view defaultName);
  void MarkSceneChanged();

  ComPtr<IHostServices> services_;
  WeakPtr<KLRScene> scene_;
  String path_;
  ComPtr<IStreamDataSource> dataSource_;
  ComPtr<IStreamCodec> codec_;
  ComPtr<IImageFrames> progress_;  ///< The connected reader.
  double lastUpdate_ = kNeverUpdated;
  bool playing_ = false;  ///< The reader can be made. Ticks do nothing without it.
  bool createPending_ = false;
  bool active_ = false;

 private:
  void LeaveScene();
};

}  // namespace dioramix
