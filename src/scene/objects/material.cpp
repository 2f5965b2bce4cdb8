/*
 * Describes how a surface looks and passes that on to a raster device. Apply sends colour and
 * opacity and sets up a diffuse, a light and a bump stage, each from its texture slot if the
 * texture there has pixels. The property table reads and writes the same fields and slots by
 * four-letter ids, and a write marks the material dirty. Texture writes from the table go through
 * ChangeTexture, which adds that mark and the material's owner to what SetTexture does.
 */
#include "scene/objects/material.h"

#include "component/repository.h"
#include "scene/object_resolver.h"
#include "scene/raster_device.h"

namespace dioramix {
namespace {

/// Keeps a coordinate of exactly 1 from wrapping round to the far edge.
constexpr float kInset = 0.9999f;

/// The pixels within the image rect. Given the whole image, a device would filter into the padding, and repeat it.
SurfaceDesc PictureOf(KLRTexture& texture) {
  // The surface must exist; Apply makes sure of it by picking textures through TextureWithPixels.
  const SurfaceDesc& image = *texture.GetSurfaceDesc();
  const SurfaceDesc picture = image.SubRect(texture.GetImageRect());
  return picture.valid ? picture : image;
}

/// Tells the device whether the pixels changed since they were last handed over.
void HandOver(IRasterDevice& device, KLRTexture& texture, const SurfaceDesc& pixels, TextureStage stage,
              Flags<TextureHint> hints = {}) {
  hints.Set(TextureHint::Changed, texture.TakeNewToDevice());
  // The device gets the address of a descriptor that may be a temporary, as the flipped diffuse
  // picture is, so the address holds only during the call.
  device.SetTexture(&pixels, hints, stage);
  texture.SetDirty(false);
}

void ApplyDiffuseTexture(IRasterDevice& device, KLRTexture& texture) {
  const SurfaceDesc& image = *texture.GetSurfaceDesc();
  // The picture can be smaller than the image: with 200 of 256 pixels used, a translation of 0.5
  // is 128 pixels, or 0.64 of the picture.
  const SurfaceDesc pixels = PictureOf(texture);
  device.SetTextureScale(texture.GetScaleX() * kInset, texture.GetScaleY() * kInset);
  // A translation counts in sides of the whole image.
  device.SetTextureOffset(texture.GetTranslationX() * image.width / pixels.width,
                          texture.GetTranslationY() * image.height / pixels.height);
  if (texture.TestFlag(TextureFlag::HasAlpha) || pixels.bitsPerPixel == 8) {
    device.SetState(RasterState::InvertAlpha, texture.TestFlag(TextureFlag::InvertAlpha));
  }

  const bool mipmapped = texture.TestFlag(TextureFlag::Mipmapped);
  // Upside down, since v counts from the bottom of the picture.
  HandOver(device, texture, pixels.Flipped(), TextureStage::Diffuse,
           mipmapped ? TextureHint::Mipmapped : Flags<TextureHint>());
  if (mipmapped) device.SetStateFloat(RasterFloatState::MipBias, texture.GetMipBias());
  // Set either way, so that a plain texture does not inherit mipmapping from the one before.
  device.SetNoMipmaps(!mipmapped);

  // A user value of 0 leaves the Effects state as it is; any other turns it on, except kFilterOff,
  // which turns it off.
  if (const int32_t filter = texture.GetUserValue()) {
    device.SetState(RasterState::Effects, filter != KLRTexture::kFilterOff);
  }
}

void ApplyDiffuseStage(IRasterDevice& device, KLRTexture* texture) {
  if (texture) {
    ApplyDiffuseTexture(device, *texture);
  } else {
    // Scale and offset are set back as well, or those of an earlier textured material would stay
    // in force.
    device.SetTextureScale(kInset, kInset);
    device.SetTextureOffset(0, 0);
    device.SetTexture(nullptr, {}, TextureStage::Diffuse);
  }
  device.SetState(RasterState::DiffuseAlpha, texture && texture->TestFlag(TextureFlag::HasAlpha));
}

void ApplyLightStage(IRasterDevice& device, KLRTexture* texture, const SurfaceDesc* fallback) {
  if (texture) {
    HandOver(device, *texture, PictureOf(*texture), TextureStage::Light);
  } else if (fallback || device.HasDefaultLightTexture()) {
    device.SetTexture(fallback ? fallback : device.GetDefaultLightTexture(), {}, TextureStage::Light);
  } else {
    // With no texture, no fallback and no device default, the stage and its alpha state stay as
    // they were.
    return;
  }
  device.SetState(RasterState::LightAlpha, texture && texture->TestFlag(TextureFlag::HasAlpha));
}

void ApplyBumpStage(IRasterDevice& device, KLRTexture* texture) {
  if (texture) {
    HandOver(device, *texture, PictureOf(*texture), TextureStage::Bump);
  } else {
    device.SetTexture(nullptr, {}, TextureStage::Bump);
  }
}

}  // namespace

template <class T, class Member>
Property KLRMaterial::DirtyingValue(FourCC id, Member KLRMaterial::*member) {
  // The cast lets a field have another type than its property, as long as T converts to it.
  return Row::Value<T>(id, member, [member](KLRMaterial& self, const T& value) {
    self.*member = static_cast<Member>(value);
    self.SetDirty(true);
  });
}

Property KLRMaterial::TextureByName(FourCC id, TextureKind kind) {
  const auto get = [kind](KLRMaterial& self) {
    const KLRTexture* texture = self.GetTexture(kind);
    return texture ? texture->GetName().View() : std::string_view();
  };
  const auto set = [kind](KLRMaterial& self, std::string_view path) {
    // A path that does not resolve fails here, and ChangeTexture turns down a null result, so the
    // old texture stays in both cases.
    const auto resolver = MakeObjectResolver(nullptr, self.GetOwner());
    return resolver->Resolve(path) && self.ChangeTexture(kind, As<KLRTexture>(resolver->GetResult()));
  };

  Property row = Row::Text(id, get, set);
  // A size of 0 tells an empty slot from a texture without a name.
  row.measure = [kind, measureName = row.measure](KLRComponentImpl& self) {
    // measureName holds the measure that Row::Text made, copied before this assignment replaces
    // it.
    return static_cast<KLRMaterial&>(self).GetTexture(kind) ? measureName(self) : 0;
  };
  return row;
}

// Null is refused by ChangeTexture, so this property can replace a texture but not empty the slot.
Property KLRMaterial::TextureByObject(FourCC id, TextureKind kind) {
  return Row::Object<KLRTexture>(
      id, [kind](KLRMaterial& self) { return self.GetTexture(kind); },
      [kind](KLRMaterial& self, KLRTexture* texture) { return self.ChangeTexture(kind, texture); });
}

PropertyRows KLRMaterial::Properties() {
  return {
      DirtyingValue<float>("opac"_cc, &KLRMaterial::opacity_),
      DirtyingValue<Point3>("difc"_cc, &KLRMaterial::diffuse_),
      DirtyingValue<uint32_t>("rmod"_cc, &KLRMaterial::renderMode_),
      DirtyingValue<float>("spcf"_cc, &KLRMaterial::specularCoefficient_),
      DirtyingValue<Point3>("spcc"_cc, &KLRMaterial::specular_),
      DirtyingValue<Point3>("ambc"_cc, &KLRMaterial::ambient_),
      DirtyingValue<Point3>("emsc"_cc, &KLRMaterial::emissive_),
      TextureByName("dift"_cc, TextureKind::Diffuse),
      TextureByObject("diti"_cc, TextureKind::Diffuse),
      TextureByName("envt"_cc, TextureKind::Light),
      TextureByName("bump"_cc, TextureKind::Bump),
      TextureByObject("bumI"_cc, TextureKind::Bump),
      DirtyingValue<float>("bums"_cc, &KLRMaterial::bumpStrength_),
  };
}

KLRMaterial::KLRMaterial() { SetFlags(0); }

bool KLRMaterial::IsRuno() const {
  const auto absentOrRuno = [](const KLRTexture* texture) { return !texture || texture->IsRuno(); };
  return Base::IsRuno() && absentOrRuno(GetDiffuseTexture()) && absentOrRuno(GetLightTexture());
}

void KLRMaterial::ReleaseLinks() {
  for (auto slot = textures_.rbegin(); slot != textures_.rend(); ++slot) slot->Release();
  Base::ReleaseLinks();
}

bool KLRMaterial::IsTransparent() const {
  const KLRTexture* texture = GetDiffuseTexture();
  return opacity_ < 1 || (texture && texture->TestFlag(TextureFlag::HasAlpha));
}

bool KLRMaterial::SetTexture(TextureKind kind, KLRTexture* texture, KLRRepository* owner) {
  const auto slot = static_cast<size_t>(kind);
  // A negative kind becomes a huge size_t, so this one test covers both ends.
  if (slot >= textures_.size()) return false;
  // The mark goes on the texture itself, so it also shows wherever else that texture is used.
  if (texture && kind == TextureKind::Light) texture->SetFlag(TextureFlag::LightMap, true);
  return textures_[slot].SetWithOwner(texture, owner);
}

bool KLRMaterial::SetTextureAt(TextureKind kind, int32_t index, const KLRRepository* repository) {
  KLRTexture* texture = repository ? repository->Get<KLRTexture>(index) : nullptr;
  return texture && SetTexture(kind, texture);
}

bool KLRMaterial::ChangeTexture(TextureKind kind, KLRTexture* texture) {
  if (!texture) return false;
  // Set before the slot is tried, so the material is dirty even when SetTexture fails.
  SetDirty(true);
  return SetTexture(kind, texture, GetOwner());
}

KLRTexture* KLRMaterial::TextureWithPixels(TextureKind kind) const {
  KLRTexture* texture = GetTexture(kind);
  // A texture without a surface counts as absent, so its stage takes the untextured branch.
  return texture && texture->GetSurfaceDesc() ? texture : nullptr;
}

void KLRMaterial::Apply(IRasterDevice& device, const SurfaceDesc* lightSurface) {
  KLRTexture* bump = TextureWithPixels(TextureKind::Bump);
  device.SetState(RasterState::Dither, static_cast<uint32_t>(dither_));
  device.SetColor(diffuse_);
  if (bump) device.SetStateFloat(RasterFloatState::BumpStrength, bumpStrength_);
  ApplyDiffuseStage(device, TextureWithPixels(TextureKind::Diffuse));
  ApplyLightStage(device, TextureWithPixels(TextureKind::Light), lightSurface);
  device.SetOpacity(opacity_);
  ApplyBumpStage(device, bump);
}

}  // namespace dioramix
