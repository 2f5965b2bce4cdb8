/*
 * Lets a key hold a texture, either shared with whoever set it or copied from an object's picture.
 * Capturing reads 'pixr' whatever property id is passed, and takes orientation and image rectangle
 * from the object's texture, if it has one.
 */
#include "animation/keys/texture_key.h"

namespace dioramix {

void KLRTxtKey::SetTexture(KLRTexture* texture) {
  texture_ = texture;
  BumpVersion();
}

bool KLRTxtKey::SetValueFromProperty(IKLRComponent& object, FourCC, PropertyTypeCode) {
  if (object.GetPropertyType("pixr"_cc) != property_type::kBitmap) return false;
  std::optional<SurfaceDesc> picture = object.GetValue<SurfaceDesc>("pixr"_cc);
  if (!picture) return false;

  const KLRTexture* source = TextureOf(&object);
  if (TestFlag(KeyFlag::HonorRowOrder) && source && source->TestFlag(TextureFlag::UpsideDown)) {
    picture = picture->Flipped();
  }
  // Always a new texture: the old one may be shared with this key's clones for other targets.
  const ComPtr<KLRTexture> copy = MakeObject<KLRTexture>();
  // texture_ is replaced only after the copy has succeeded, so a failed capture leaves the key
  // with its former picture.
  if (!copy->SetValue("pixl"_cc, *picture)) return false;
  if (source) copy->SetImageRect(source->GetImageRect());
  texture_ = copy;
  return true;
}

void KLRTxtKey::ReleaseLinks() {
  texture_.Reset();
  KLRKey::ReleaseLinks();
}

void KLRTxtKey::CopyValueFrom(KLRKey& other) {
  if (const KLRTxtKey* source = other.AsTexture()) SetTexture(source->GetTexture());
}

bool KLRTxtKey::SetValueBytes(ConstBytes value) {
  const std::optional<IUnknown*> object = ReadValue<IUnknown*>(value);
  if (object) SetTexture(As<KLRTexture>(*object));
  return object.has_value();
}

}  // namespace dioramix
