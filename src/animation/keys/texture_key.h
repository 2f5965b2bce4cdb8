#pragma once

#include "animation/keys/key.h"
#include "scene/objects/texture.h"

namespace dioramix {

/// A key whose value is a texture. In 'keyd' that travels as an `IUnknown*`.
class KLRTxtKey final : public KLRKey {
 public:
  KLRTxtKey* AsTexture() override { return this; }
  int32_t GetValueSize() const override { return sizeof(IUnknown*); }

  /// Null for a capture key that has yet to capture.
  KLRTexture* GetTexture() const { return texture_.Get(); }
  void SetTexture(KLRTexture* texture);

  /// Takes a copy of the picture of `object`.
  bool SetValueFromProperty(IKLRComponent& object, FourCC /*id*/, PropertyTypeCode /*type*/) override;

  void ReleaseLinks() override;

 private:
  ComPtr<KLRKey> CreateBlank() const override { return MakeObject<KLRTxtKey>(); }
  bool IsOfKind(const Guid& kind) const override { return kind == kind_id::kTextureKey; }
  void CopyValueFrom(KLRKey& other) override;
  bool GetValueBytes(Bytes out) const override { return WriteValue<IUnknown*>(GetTexture(), out); }
  bool SetValueBytes(ConstBytes value) override;

  ComPtr<KLRTexture> texture_;
};

/// What `object` answers for 'txtr'; null for null.
inline KLRTexture* TextureOf(IKLRComponent* object) {
  return object ? As<KLRTexture>(object->GetInterfaceById(KLRTexture::kTypeCode)) : nullptr;
}

}  // namespace dioramix
