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
  if (TestFlag(KeyFlag::HonourRowOrder) && source && source->TestFlag(TextureFlag::UpsideDown)) {
    picture = picture->Flipped();
  }
  if (!texture_) texture_ = MakeObject<KLRTexture>();
  if (!texture_->SetValue("pixl"_cc, *picture)) return false;
  if (source) texture_->SetImageRect(source->GetImageRect());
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
