#pragma once

#include <array>
#include <cstdint>

#include "component/component.h"
#include "component/component_ref.h"
#include "foundation/point.h"
#include "scene/objects/texture.h"
#include "scene/render_mode.h"

namespace dioramix {

class IRasterDevice;

/// The textures of a material. A device numbers its stages differently.
enum class TextureKind : int32_t { Diffuse = 0, Light = 1, Bump = 2 };

/// How the surface of a geometry is drawn. Colours are red, green and blue from 0 to 1.
///
/// Setting a property marks the material dirty; the plain setters do not. The specular, ambient and emissive values
/// are kept for scenes and scripts to read, and never drawn.
class KLRMaterial : public Component<KLRMaterial> {
 public:
  static constexpr Guid kId = class_id::kMaterial;
  static constexpr FourCC kTypeCode = "mat_"_cc;
  static constexpr FourCC kBaseTypeCode = kTypeCode;
  static PropertyRows Properties();

  /// The edge bias that leaves the device's own alone.
  static constexpr int32_t kDefaultEdgeBias = 0x40000000;

  KLRMaterial();

  /// Only while the diffuse and the light texture, where there is one, are so too.
  bool IsRuno() const override;
  void ReleaseLinks() override;

  /// Hands colour, opacity and textures to `device`, and clears the textures' dirty marks. A texture without pixels
  /// counts as absent. Without a light texture the material is lit by `lightSurface`, or for null by the device's own.
  void Apply(IRasterDevice& device, const SurfaceDesc* lightSurface);

  /// Whether what lies behind can show: the opacity is below 1, or the diffuse texture has alpha.
  bool IsTransparent() const;

  // ---- Textures

  /// Null empties the slot. A texture without an owner is filed in `owner`, and a light texture gets
  /// `TextureFlag::LightMap`. False for a kind without a name.
  bool SetTexture(TextureKind kind, KLRTexture* texture, KLRRepository* owner = nullptr);
  bool SetDiffuseTexture(KLRTexture* texture, KLRRepository* owner = nullptr) {
    return SetTexture(TextureKind::Diffuse, texture, owner);
  }
  bool SetLightTexture(KLRTexture* texture, KLRRepository* owner = nullptr) {
    return SetTexture(TextureKind::Light, texture, owner);
  }
  bool SetBumpTexture(KLRTexture* texture, KLRRepository* owner = nullptr) {
    return SetTexture(TextureKind::Bump, texture, owner);
  }

  /// The same with the texture whose id in `repository` is `index`; false when there is none.
  bool SetTextureAt(TextureKind kind, int32_t index, const KLRRepository* repository);
  bool SetDiffuseTextureAt(int32_t index, const KLRRepository* repository) {
    return SetTextureAt(TextureKind::Diffuse, index, repository);
  }
  bool SetLightTextureAt(int32_t index, const KLRRepository* repository) {
    return SetTextureAt(TextureKind::Light, index, repository);
  }
  bool SetBumpTextureAt(int32_t index, const KLRRepository* repository) {
    return SetTextureAt(TextureKind::Bump, index, repository);
  }

  /// Null for an empty slot.
  KLRTexture* GetTexture(TextureKind kind) const {
    const auto slot = static_cast<size_t>(kind);
    return slot < textures_.size() ? textures_[slot].Get() : nullptr;
  }
  KLRTexture* GetDiffuseTexture() const { return GetTexture(TextureKind::Diffuse); }
  KLRTexture* GetLightTexture() const { return GetTexture(TextureKind::Light); }
  KLRTexture* GetBumpTexture() const { return GetTexture(TextureKind::Bump); }

  // ---- Values. The members below give the defaults.

  RenderMode GetRenderMode() const { return renderMode_; }
  void SetRenderMode(RenderMode mode) { renderMode_ = mode; }
  /// In hundredths of the device's edge bias.
  int32_t GetEdgeBias() const { return edgeBias_; }
  void SetEdgeBias(int32_t bias) { edgeBias_ = bias; }
  int32_t GetDither() const { return dither_; }
  void SetDither(int32_t dither) { dither_ = dither; }
  float GetOpacity() const { return opacity_; }
  void SetOpacity(float opacity) { opacity_ = opacity; }
  float GetBumpStrength() const { return bumpStrength_; }
  void SetBumpStrength(float strength) { bumpStrength_ = strength; }

  Point3 GetDiffuseColor() const { return diffuse_; }
  void SetDiffuseColor(const Point3& color) { diffuse_ = color; }
  Point3 GetSpecularColor() const { return specular_; }
  void SetSpecularColor(const Point3& color) { specular_ = color; }
  Point3 GetAmbientColor() const { return ambient_; }
  void SetAmbientColor(const Point3& color) { ambient_ = color; }
  Point3 GetEmissiveColor() const { return emissive_; }
  void SetEmissiveColor(const Point3& color) { emissive_ = color; }
  float GetSpecularCoefficient() const { return specularCoefficient_; }
  void SetSpecularCoefficient(float coefficient) { specularCoefficient_ = coefficient; }
  float GetSpecularAmount() const { return specularAmount_; }
  void SetSpecularAmount(float amount) { specularAmount_ = amount; }

 private:
  template <class T, class Member>
  static Property DirtyingValue(FourCC id, Member KLRMaterial::*member);
  static Property TextureByName(FourCC id, TextureKind kind);
  static Property TextureByObject(FourCC id, TextureKind kind);

  bool ChangeTexture(TextureKind kind, KLRTexture* texture);
  KLRTexture* TextureWithPixels(TextureKind kind) const;

  RenderMode renderMode_ = RenderMode::Default;
  Point3 diffuse_{0.65f, 0.65f, 0.65f};
  Point3 specular_{1, 1, 1};
  Point3 ambient_;
  Point3 emissive_;
  float specularCoefficient_ = 10;
  float specularAmount_ = 0.8f;
  float opacity_ = 1;
  float bumpStrength_ = 1;
  int32_t dither_ = 0;
  int32_t edgeBias_ = kDefaultEdgeBias;
  std::array<ComponentRef<KLRTexture>, 3> textures_;
};

}  // namespace dioramix
