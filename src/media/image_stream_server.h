#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "animation/base_animator.h"
#include "media/image_stream.h"
#include "scene/objects/texture.h"

namespace dioramix {

/// Tells a client that the server is of the second revision, which added no operation.
class IKLRImageStreamServer2 : public virtual IUnknown {
 public:
  static constexpr Guid kId{"0B8A6C33-5954-11D4-A5E9-00105AE20BF6"};
};

/// Serves textures by URL: a client gets the texture at once, and a stream of the pool plays the picture into it later.
/// A picture that fails is tried three times in all; its texture counts the retries in the property 'fail'.
///
/// Command: 'remv' (`const char*`) withdraws the request for a URL, queued or playing.
class KLRImageStreamServer : public Component<KLRImageStreamServer, KLRBaseAnimator, IKLRImageStreamServer2> {
 public:
  static constexpr Guid kId{"F7712E8F-095D-11D5-8484-444553540001"};

  void ReleaseLinks() override;
  bool DoCommand(Word context, FourCC command, Word param, Word data) override;

  /// Ticks the pool, at most eight times a second and for about 50 ms each time, whether the server runs or not.
  bool Tick(IRasterDevice* device, float parentTime) override;
  bool Step(IRasterDevice* device, float time) { return Tick(device, time); }

  // ---- Settings

  /// What makes the streams and textures.
  void SetServices(IHostServices* services) { services_ = services; }

  /// Both are kept for the client; the server reads neither.
  void SetScene(IUnknown* scene) { scene_ = scene; }
  void SetOption(uint32_t option) { option_ = option; }

  /// Whether each step ends in `ProcessFinished`; on by default.
  bool GetAutoProcess() const { return autoProcess_; }
  void SetAutoProcess(bool on) { autoProcess_ = on; }

  /// The number of streams wanted; 0 at first. What a removed stream was playing is queued again.
  int32_t GetPoolSize() const { return poolSize_; }
  void SetPoolSize(int32_t size);

  // ---- Requests. A null `texture` has one made; a URL that was asked for already keeps its first.

  /// Null for an empty URL and when no stream is free.
  ComPtr<KLRTexture> StartStream(std::string_view url, KLRTexture* texture, bool useAsAlpha);
  ComPtr<KLRTexture> QueueRequest(std::string_view url, KLRTexture* texture, bool useAsAlpha);

  /// The texture of a URL that is playing or queued; else null.
  KLRTexture* GetTexture(std::string_view url) const;

  /// Whether a request waits or a stream runs.
  bool HasQueue() const;

  /// Starts waiting requests on the free streams.
  void ProcessQueue();
  void ClearQueue() { queue_.clear(); }

  /// Frees the streams that have stopped, queues their retries and processes the queue. True if a picture arrived;
  /// false at once, leaving the streams after it for the next pass, when a retry cannot be queued.
  bool ProcessFinished();

  // ---- Streams

  /// Null if there is none, and after the pool has shrunk under running streams, until they are done.
  KLRImageStream* GetFreeStream();
  static KLRTexture* GetStreamTexture(const KLRImageStream& stream) { return stream.GetTargetAs<KLRTexture>(0); }

 private:
  struct KLRImageRequest {
    std::string url;
    ComPtr<KLRTexture> texture;
    bool useAsAlpha = false;
  };

  std::deque<KLRImageRequest>::const_iterator FindRequest(std::string_view url) const;
  KLRImageStream* FindStream(std::string_view url) const;
  bool IsAnyStreamRunning() const;
  ComPtr<KLRTexture> OrNewTexture(KLRTexture* texture);
  /// Both answer false when the stream's request cannot be queued.
  bool Requeue(KLRImageStream& stream);
  bool Retry(KLRImageStream& stream, KLRTexture& texture);
  void Withdraw(std::string_view url);
  /// Once for the server's scene, naming the first picture that could not be shown for it.
  void TellOfRefusedReader(std::string_view url);

  std::vector<ComPtr<KLRImageStream>> pool_;  ///< The longest idle first.
  std::deque<KLRImageRequest> queue_;
  ComPtr<IHostServices> services_;
  ComPtr<IUnknown> scene_;
  int32_t poolSize_ = 0;
  uint32_t option_ = 0;
  float lastStep_ = 0;
  bool autoProcess_ = true;
  bool draining_ = false;
  bool toldOfRefusedReader_ = false;
};

}  // namespace dioramix
