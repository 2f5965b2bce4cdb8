#pragma once

#include "animation/interpolators/interpolator.h"
#include "scene/objects/texture.h"

namespace dioramix {

/// Cross-fades from the picture of one texture key to that of the next. Its value type is 'ptr_', but the picture
/// never passes through the value: Interpolate draws it into the only target's texture, or else into a work texture
/// that ApplyValue copies to each target. Either is resized to the larger of the two pictures.
class KLRTxtInterpolator : public KLRInterpolator {
 public:
  /// Only a texture that holds an image is drawn into directly.
  void SetTarget(IKLRComponent* target) override;

  /// False if either key has no picture.
  bool Interpolate(Bytes out, PropertyTypeCode type, float parameter) override;

  /// True, writing nothing, if the target is no texture that holds an image.
  bool ApplyValue(IKLRComponent& target, FourCC id, ConstBytes value, PropertyTypeCode type) override;

  void ReleaseLinks() override;

 private:
  ComPtr<KLRInterpolator> CreateBlank() const override { return MakeObject<KLRTxtInterpolator>(); }
  bool IsOfKind(const Guid& kind) const override {
    return kind == kind_id::kCrossFade || kind == kind_id::kCrossFadeMarker;
  }
  void Update(const Segment& segment) override;
  bool Draw(KLRTexture& destination, KLRTexture& picture, float transparency) const;

  ComPtr<KLRTexture> start_;
  ComPtr<KLRTexture> end_;
  bool isLast_ = false;
  ComPtr<KLRTexture> target_;
  ComPtr<KLRTexture> work_ = MakeObject<KLRTexture>();
};

}  // namespace dioramix
