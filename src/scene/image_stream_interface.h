#pragma once

#include <string_view>

#include "component/unknown.h"

namespace dioramix {

class KLRScene;
class KLRTexture;

/// An animator that decodes a picture into textures, as the layers before the media see it. They make one from
/// class_id::kImageStream. The object is also a time base and an IKLRServiceClient, which needs its services first.
class IKLRImageStream : public virtual IUnknown {
 public:
  static constexpr Guid kId{"F7713E72-095D-11D5-8409-444553540001"};

  /// Names the picture, by path or URL; it is read while the stream runs. False without services.
  virtual bool Open(std::string_view path) = 0;

  /// Lets go of the picture's source.
  virtual void Close() = 0;

  /// Closes the stream, restores its settings and drops its targets. Its time is left alone.
  virtual void ResetStream() = 0;

  /// Appends a texture to the targets that each frame is copied into.
  virtual bool AddTargetTexture(KLRTexture& texture) = 0;

  /// The scene whose settings the decoder follows; may be null.
  virtual void SetScene(KLRScene* scene) = 0;

  /// Whether the picture is scaled to 256 x 256, as a light map must be.
  virtual bool IsFixedSize() const = 0;
  virtual void SetFixedSize(bool on) = 0;

  /// Whether the picture goes into the targets' alpha channel.
  virtual bool IsUseAsAlpha() const = 0;
};

}  // namespace dioramix
